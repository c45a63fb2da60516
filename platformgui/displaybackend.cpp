#include "displaybackend.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <cstdlib>

namespace platform {

namespace {

bool IsSet(const char* pszName) {
  const char* psz = std::getenv(pszName);
  return psz != nullptr && *psz != '\0';
}

GtkWidget* TopLevelOf(void* pGtkWidget) {
  auto* widget = static_cast<GtkWidget*>(pGtkWidget);
  if (widget == nullptr || !GTK_IS_WIDGET(widget)) return nullptr;
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  return top != nullptr && GTK_IS_WINDOW(top) ? top : nullptr;
}

}  // namespace

void ChooseDisplayBackend() {
  if (IsSet("GDK_BACKEND")) return;
  // Only this process: GDK_BACKEND in the environment would also bind the
  // programs it starts (the web browser, the resizer started by the
  // launcher), which choose for themselves. GDK opens the first backend of
  // the list that works, so without a reachable X display Wayland remains.
  if (IsSet("WAYLAND_DISPLAY") && IsSet("DISPLAY")) gdk_set_allowed_backends("x11,wayland,*");
}

bool IsWaylandDisplay() {
#ifdef GDK_WINDOWING_WAYLAND
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_WAYLAND_DISPLAY(display);
#else
  return false;
#endif
}

void BeginWindowMoveDrag(void* pGtkWidget, unsigned nButton, int xRoot, int yRoot, unsigned nTime) {
  if (GtkWidget* top = TopLevelOf(pGtkWidget)) {
    gtk_window_begin_move_drag(GTK_WINDOW(top), static_cast<gint>(nButton), xRoot, yRoot, nTime);
  }
}

void BeginWindowResizeDrag(void* pGtkWidget, int nEdge, unsigned nButton, int xRoot, int yRoot,
                           unsigned nTime) {
  if (GtkWidget* top = TopLevelOf(pGtkWidget)) {
    gtk_window_begin_resize_drag(GTK_WINDOW(top), static_cast<GdkWindowEdge>(nEdge),
                                 static_cast<gint>(nButton), xRoot, yRoot, nTime);
  }
}

void LetCompositorResize(void* pGtkWidget) {
  if (GtkWidget* top = TopLevelOf(pGtkWidget)) gtk_window_set_resizable(GTK_WINDOW(top), TRUE);
}

bool MakeSurfaceOfOwner(void* pGtkWidget, void* pOwnerGtkWidget) {
  if (!IsWaylandDisplay()) return false;
  GtkWidget* top = TopLevelOf(pGtkWidget);
  GtkWidget* owner = TopLevelOf(pOwnerGtkWidget);
  if (top == nullptr || owner == nullptr || top == owner || gtk_widget_get_mapped(top)) return false;
  // GDK makes a temporary window with a transient owner a subsurface of the
  // owner's surface, placed relative to it. GTK only takes the window's
  // kind at construction ("type" is a construct-only property) and the
  // toolkit made a normal top-level, so the class's own setter changes it
  // while the window has no GdkWindow yet.
  if (gtk_widget_get_realized(top)) gtk_widget_unrealize(top);
  GObjectClass* windowClass = G_OBJECT_CLASS(g_type_class_peek(GTK_TYPE_WINDOW));
  GParamSpec* pspec = g_object_class_find_property(windowClass, "type");
  if (windowClass == nullptr || pspec == nullptr || windowClass->set_property == nullptr) return false;
  GValue value = G_VALUE_INIT;
  g_value_init(&value, GTK_TYPE_WINDOW_TYPE);
  g_value_set_enum(&value, GTK_WINDOW_POPUP);
  windowClass->set_property(G_OBJECT(top), pspec->param_id, &value, pspec);
  g_value_unset(&value);
  gtk_window_set_transient_for(GTK_WINDOW(top), GTK_WINDOW(owner));
  return true;
}

void PlaceOverOwner(void* pGtkWidget) {
  if (!IsWaylandDisplay()) return;
  GtkWidget* top = TopLevelOf(pGtkWidget);
  if (top == nullptr) return;
  gtk_widget_realize(top);
  // The modal hint only tells the compositor (gtk_window_set_modal would
  // also take the program's input away from the owner).
  if (GdkWindow* window = gtk_widget_get_window(top)) gdk_window_set_modal_hint(window, TRUE);
}

namespace {

#ifdef GDK_WINDOWING_X11
// Once the window manager has put a new dialog on the screen: asks it for the
// keys again, stamped with the display's current time. Where a window of the
// program went away just before (the progress window when a run ends),
// GNOME's manager left the dialog without the keys (its title grey); it
// grants a request later than any input it has seen.
gboolean OnDialogMapEvent(GtkWidget* widget, GdkEvent*, gpointer) {
  g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnDialogMapEvent), nullptr);
  GdkWindow* window = gtk_widget_get_window(widget);
  // Only a window manager is asked: without one, GTK would set the focus
  // itself, and the keys would not return to the pointer's window after.
  if (window != nullptr && GDK_IS_X11_WINDOW(window) && gtk_widget_get_visible(widget) &&
      gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(window),
                                          gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"))) {
    gtk_window_present_with_time(GTK_WINDOW(widget), gdk_x11_get_server_time(window));
  }
  return FALSE;
}
#endif

gboolean OnWindowMapped(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  GObject* object = static_cast<GObject*>(g_value_get_object(&params[0]));
  if (object == nullptr || !GTK_IS_WINDOW(object)) return TRUE;
  GtkWindow* window = GTK_WINDOW(object);
  // Dialogs only: the frame's own popups (logo, hints) are no dialogs and
  // must not take the keys from it.
  if (!GTK_IS_DIALOG(object) && gtk_window_get_type_hint(window) != GDK_WINDOW_TYPE_HINT_DIALOG) return TRUE;
#ifdef GDK_WINDOWING_X11
  // Runs before the window is mapped; GDK keeps a user time later than its
  // own last input time.
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdkWindow != nullptr && GDK_IS_X11_WINDOW(gdkWindow)) {
    gdk_x11_window_set_user_time(gdkWindow, gdk_x11_get_server_time(gdkWindow));
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(OnDialogMapEvent), nullptr);
    g_signal_connect(window, "map-event", G_CALLBACK(OnDialogMapEvent), nullptr);
  }
#endif
  return TRUE;  // stay installed
}

}  // namespace

void GiveNewDialogsTheFocus() {
  static bool s_bInstalled = false;
  if (s_bInstalled) return;
  s_bInstalled = true;
  // Every widget's map passes here.
  g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, OnWindowMapped, nullptr, nullptr);
}

#ifdef GDK_WINDOWING_X11
namespace {

gboolean OnShownByWindowManager(GtkWidget* widget, GdkEvent*, gpointer) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return FALSE;
  int xKnown = 0;
  int yKnown = 0;
  int xReal = 0;
  int yReal = 0;
  gdk_window_get_position(window, &xKnown, &yKnown);  // the toolkit's idea
  gdk_window_get_origin(window, &xReal, &yReal);      // asks the X server
  if (xKnown != xReal || yKnown != yReal) {
    // The frame around the window, or the window itself where there is none.
    GdkRectangle frame;
    gdk_window_get_frame_extents(window, &frame);
    gtk_window_move(GTK_WINDOW(widget), frame.x, frame.y);
  }
  return FALSE;
}

}  // namespace
#endif

void FollowPlacementOfWindowManager(void* pGtkWidget) {
#ifdef GDK_WINDOWING_X11
  GtkWidget* top = TopLevelOf(pGtkWidget);
  if (top == nullptr || IsWaylandDisplay()) return;
  gtk_widget_add_events(top, GDK_STRUCTURE_MASK);
  g_signal_connect(top, "map-event", G_CALLBACK(OnShownByWindowManager), nullptr);
#else
  (void)pGtkWidget;
#endif
}

void PresentWindow(void* pGtkWidget) {
  GtkWidget* top = TopLevelOf(pGtkWidget);
  if (top == nullptr) return;
  guint32 nTime = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
  GdkWindow* window = gtk_widget_get_window(top);
  if (window != nullptr && GDK_IS_X11_WINDOW(window)) nTime = gdk_x11_get_server_time(window);
#endif
  gtk_window_present_with_time(GTK_WINDOW(top), nTime);
}

}  // namespace platform
