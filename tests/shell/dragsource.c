/* A drag source in a process of its own, as a file manager is: a small
 * window at (x, y) whose whole area can be dragged, offering the given paths
 * as a file URI list.
 *   viewlist_dragsource X Y PATH...                                        */
#include <gtk/gtk.h>
#include <stdlib.h>

static char** s_uris;

static void OnDragDataGet(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data,
                          guint info, guint time, gpointer user) {
  (void)widget; (void)context; (void)info; (void)time; (void)user;
  gtk_selection_data_set_uris(data, s_uris);
}

static void OnDragEnd(GtkWidget* widget, GdkDragContext* context, gpointer user) {
  (void)widget; (void)context; (void)user;
  gtk_main_quit();
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 4) return 2;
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
  g_signal_connect(box, "drag-end", G_CALLBACK(OnDragEnd), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
