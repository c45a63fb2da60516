/* Stands in for the resizer in the launcher's tests: appends one line
   "started <version> args=<count>" and each argument in brackets to
   started.log beside itself, and while a
   file named "hold" lies beside it, waits (at most a minute). */
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 64);
  if (n <= 0) return 1;
  self[n] = '\0';
  char* slash = strrchr(self, '/');
  if (!slash) return 1;
  slash[1] = '\0';
  char path[4200];
  snprintf(path, sizeof path, "%sstarted.log", self);
  FILE* log = fopen(path, "a");
  if (!log) return 1;
  fprintf(log, "started %s args=%d", FAKE_RESIZER_VERSION, argc - 1);
  for (int i = 1; i < argc; ++i) fprintf(log, " [%s]", argv[i]);
  fputc('\n', log);
  fclose(log);
  snprintf(path, sizeof path, "%shold", self);
  for (int i = 0; i < 6000 && access(path, F_OK) == 0; ++i) {
    struct timespec ts = {0, 10 * 1000 * 1000};
    nanosleep(&ts, NULL);
  }
  return 0;
}
