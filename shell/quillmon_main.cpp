// The resizer's program: the application object does everything. The
// arguments (files and folders to add) are kept as the file system's bytes
// before the toolkit converts them.
#include "displaybackend.h"
#include "quillmonapp.h"

wxIMPLEMENT_APP_NO_MAIN(CQuillmonApp);

int main(int argc, char** argv) {
  platform::ChooseDisplayBackend();
  CQuillmonApp::SetCommandLine(argc, argv);
  return CQuillmonApp::ExitStatus(wxEntry(argc, argv));
}
