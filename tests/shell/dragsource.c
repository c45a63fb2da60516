/* A drag source in a process of its own, as a file manager is: a small
 * window at (x, y) whose whole area can be dragged, offering the given paths
 * as a file URI list.
 *   viewlist_dragsource X Y PATH...
 * It ends when its drag ends: with 0 when the drop was taken, with 3 when it
 * was not. When SNAPFIT_DRAG_STATUS names a file, "accepted" is written to
 * it once the window under the pointer has said it takes the drop, so a test
 * releases the button only then (as a person waits for the pointer to say
 * so) instead of after a guessed pause.                                    */
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>

static char** s_uris;
static const char* s_status;
static gboolean s_accepted;
static int s_exit = 3;
static gboolean s_failed;

static void OnDragDataGet(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data,
                          guint info, guint time, gpointer user) {
  (void)widget; (void)context; (void)info; (void)time; (void)user;
  gtk_selection_data_set_uris(data, s_uris);
}

/* Polls the drag for the target's answer: GTK drops only when the target
 * has answered with an action before the button is released. */
static gboolean PollAccepted(gpointer user) {
  GdkDragContext* context = user;
  if (s_accepted) return G_SOURCE_REMOVE;
  /* What the drag sees under the pointer, each time it changes, for the log
   * of a drag that is never taken: no window that takes drops (none), or a
   * window that answered without an action. */
  static unsigned long s_lastDest = 1;
  static int s_lastAction = -1;
  GdkWindow* dest = gdk_drag_context_get_dest_window(context);
  const unsigned long nDest = dest ? (unsigned long)GDK_WINDOW_XID(dest) : 0;
  const int nAction = (int)gdk_drag_context_get_selected_action(context);
  if (nDest != s_lastDest || nAction != s_lastAction) {
    fprintf(stderr, "viewlist_dragsource: over window 0x%lx, action %d\n", nDest, nAction);
    s_lastDest = nDest;
    s_lastAction = nAction;
  }
  if (gdk_drag_context_get_selected_action(context) != 0 && gdk_drag_context_get_dest_window(context)) {
    s_accepted = TRUE;
    FILE* f = fopen(s_status, "w");
    if (f) {
      fputs("accepted\n", f);
      fclose(f);
    }
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

static void OnDragBegin(GtkWidget* widget, GdkDragContext* context, gpointer user) {
  (void)widget; (void)user;
  if (s_status) g_timeout_add_full(G_PRIORITY_DEFAULT, 20, PollAccepted, g_object_ref(context), g_object_unref);
}

static gboolean OnDragFailed(GtkWidget* widget, GdkDragContext* context, GtkDragResult result,
                             gpointer user) {
  (void)widget; (void)context; (void)user;
  s_failed = TRUE;
  fprintf(stderr, "viewlist_dragsource: the drop was not taken (GtkDragResult %d)\n", (int)result);
  return FALSE;
}

static void OnDragEnd(GtkWidget* widget, GdkDragContext* context, gpointer user) {
  (void)widget; (void)user;
  if (!s_failed && gdk_drag_drop_succeeded(context)) s_exit = 0;
  gtk_main_quit();
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 4) return 2;
  s_status = getenv("SNAPFIT_DRAG_STATUS");
  int n = argc - 3;
  s_uris = g_new0(char*, (gsize)n + 1);
  for (int i = 0; i < n; ++i) s_uris[i] = g_filename_to_uri(argv[i + 3], NULL, NULL);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "snapfit drag source");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_move(GTK_WINDOW(window), atoi(argv[1]), atoi(argv[2]));
  gtk_window_set_default_size(GTK_WINDOW(window), 120, 80);
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, NULL, 0, GDK_ACTION_COPY);
  gtk_drag_source_add_uri_targets(box);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(OnDragDataGet), NULL);
  g_signal_connect(box, "drag-begin", G_CALLBACK(OnDragBegin), NULL);
  g_signal_connect(box, "drag-failed", G_CALLBACK(OnDragFailed), NULL);
  g_signal_connect(box, "drag-end", G_CALLBACK(OnDragEnd), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return s_exit;
}
