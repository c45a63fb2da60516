#include <cstdio>
#include <cstdlib>
#include "eventqueue.h"

#include <string>

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <vector>

namespace platform {

namespace {

// Events that only describe the state of windows: handling them keeps the
// window system's picture of the program right and lets it paint.
bool IsWindowStateEvent(GdkEventType type) {
  switch (type) {
    case GDK_EXPOSE:
    case GDK_DAMAGE:
    case GDK_CONFIGURE:
    case GDK_MAP:
    case GDK_UNMAP:
    case GDK_PROPERTY_NOTIFY:
    case GDK_SELECTION_CLEAR:
    case GDK_SELECTION_REQUEST:
    case GDK_SELECTION_NOTIFY:
    case GDK_VISIBILITY_NOTIFY:
    case GDK_WINDOW_STATE:
    case GDK_SETTING:
    case GDK_OWNER_CHANGE:
      return true;
    default:
      return false;
  }
}

bool IsMouseEvent(GdkEventType type) {
  switch (type) {
    case GDK_MOTION_NOTIFY:
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_SCROLL:
      return true;
    default:
      return false;
  }
}

bool IsKeyEvent(GdkEventType type) {
  return type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE;
}

unsigned EventButton(const GdkEvent* event) {
  guint button = 0;
  gdk_event_get_button(event, &button);
  return button;
}

// Every event GDK has read so far, in order, taken out of its queue.
std::vector<GdkEvent*> DrainQueue(GdkDisplay* display) {
  std::vector<GdkEvent*> events;
  while (GdkEvent* event = gdk_display_get_event(display)) events.push_back(event);
  return events;
}

// Puts the events back at the end of the queue in the same order (the queue
// is empty after CollectInput, so the order of the whole queue is kept).
void RequeueAndFree(GdkDisplay* display, std::vector<GdkEvent*>& events) {
  for (GdkEvent* event : events) {
    if (event == nullptr) continue;
    gdk_display_put_event(display, event);
    gdk_event_free(event);
  }
  events.clear();
}

// Input events taken out of the normal flow while the main loop runs.
std::vector<GdkEvent*>* g_pHeld = nullptr;

void HoldInput(GdkEvent* event, gpointer /*data*/) {
  if (IsWindowStateEvent(gdk_event_get_event_type(event))) {
    gtk_main_do_event(event);
  } else if (g_pHeld != nullptr) {
    g_pHeld->push_back(gdk_event_copy(event));
  }
}

// GTK's own handler, as gtk_init installs it.
void DeliverToGtk(GdkEvent* event, gpointer /*data*/) { gtk_main_do_event(event); }

// Runs the main loop until nothing is ready: the window system reads the
// display, lays out and paints; every input event goes into the result, in
// order, undelivered. The events left in GDK's queue follow. GDK holds back
// events while it paints a frame, so reading its queue alone can miss input
// for as long as no frame completes; its event source does not.
// With bWait, first sleeps until some source of the main loop is ready (an
// event from the display, a timer), instead of returning at once.
std::vector<GdkEvent*> CollectInput(GdkDisplay* display, bool bWait = false) {
  std::vector<GdkEvent*> held;
  // A window's size or paint handler may call in again; the outer call is
  // already doing the work.
  if (g_pHeld != nullptr) return held;
  g_pHeld = &held;
  gdk_event_handler_set(HoldInput, nullptr, nullptr);
  if (bWait) g_main_context_iteration(nullptr, TRUE);
  // Bounded: a source that keeps itself ready (an idle handler asking for
  // more) must not turn this into an endless loop.
  for (int i = 0; i < 200 && g_main_context_pending(nullptr); ++i) {
    g_main_context_iteration(nullptr, FALSE);
  }
  gdk_event_handler_set(DeliverToGtk, nullptr, nullptr);
  g_pHeld = nullptr;
  for (GdkEvent* event : DrainQueue(display)) held.push_back(event);
  return held;
}

// Windows that ask for motion hints (a pointer grab does) get no further
// motion until the program reads the pointer, as GTK's handlers do.
void RequestMotionEvents() {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer != nullptr) {
    gdk_window_get_device_position(gdk_get_default_root_window(), pointer, nullptr, nullptr,
                                   nullptr);
  }
}

}  // namespace

void DeliverPendingPaints() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return;
  std::vector<GdkEvent*> held = CollectInput(display);
  RequeueAndFree(display, held);
}

void WaitForEvents(unsigned nMaxWaitMs) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return;
  // The timer only bounds the sleep; it does nothing when it fires but note
  // that it has removed itself (so it never outlives this call).
  bool bFired = false;
  guint timer = g_timeout_add(nMaxWaitMs, [](gpointer pFired) -> gboolean {
    *static_cast<bool*>(pFired) = true;
    return G_SOURCE_REMOVE;
  }, &bFired);
  std::vector<GdkEvent*> held = CollectInput(display, true);
  if (!bFired) g_source_remove(timer);
  RequeueAndFree(display, held);
}

bool TakeButtonPress(unsigned nButton) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return false;
  std::vector<GdkEvent*> events = CollectInput(display);
  bool bTaken = false;
  for (GdkEvent*& event : events) {
    GdkEventType type = gdk_event_get_event_type(event);
    if (!bTaken) {
      if (type == GDK_BUTTON_PRESS && EventButton(event) == nButton) {
        gdk_event_free(event);
        event = nullptr;
        bTaken = true;
      }
    } else if ((type == GDK_2BUTTON_PRESS || type == GDK_3BUTTON_PRESS) &&
               EventButton(event) == nButton) {
      // GTK counted the removed press into this double click.
      gdk_event_free(event);
      event = nullptr;
      break;
    }
  }
  RequeueAndFree(display, events);
  return bTaken;
}

InputEvent TakeInputEvent(bool bMouseOnly) {
  InputEvent result;
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return result;
  RequestMotionEvents();
  std::vector<GdkEvent*> events = CollectInput(display);
  for (GdkEvent*& event : events) {
    GdkEventType type = gdk_event_get_event_type(event);
    if (!IsMouseEvent(type) && (bMouseOnly || !IsKeyEvent(type))) continue;
    switch (type) {
      case GDK_MOTION_NOTIFY:
        result.kind = InputEvent::MOTION;
        break;
      case GDK_BUTTON_PRESS:
        result.kind = InputEvent::BUTTON_PRESS;
        result.nButton = EventButton(event);
        break;
      case GDK_BUTTON_RELEASE:
        result.kind = InputEvent::BUTTON_RELEASE;
        result.nButton = EventButton(event);
        break;
      default:
        result.kind = InputEvent::OTHER;
        break;
    }
    if (result.kind == InputEvent::BUTTON_PRESS || result.kind == InputEvent::BUTTON_RELEASE) {
      double x = 0;
      double y = 0;
      gdk_event_get_root_coords(event, &x, &y);
      result.xRoot = static_cast<int>(x);
      result.yRoot = static_cast<int>(y);
    }
    gdk_event_free(event);
    event = nullptr;
    break;
  }
  RequeueAndFree(display, events);
  return result;
}

bool IsPrimaryButtonDown() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return false;
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return false;
  GdkModifierType mask = static_cast<GdkModifierType>(0);
  gdk_device_get_state(pointer, gdk_get_default_root_window(), nullptr, &mask);
  return (mask & GDK_BUTTON1_MASK) != 0;
}

void RaiseWithoutFocus(void* pGtkWidget) {
  auto* widget = static_cast<GtkWidget*>(pGtkWidget);
  if (widget == nullptr || !GTK_IS_WIDGET(widget)) return;
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window != nullptr && gdk_window_is_visible(window)) gdk_window_raise(window);
}

void CloseNativeDialog(void* pGtkWidget) {
  auto* widget = static_cast<GtkWidget*>(pGtkWidget);
  if (widget != nullptr && GTK_IS_DIALOG(widget)) {
    gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
  }
}

void ShowClassicScrollBars(void* pGtkWidget) {
  auto* widget = static_cast<GtkWidget*>(pGtkWidget);
  if (widget != nullptr && GTK_IS_SCROLLED_WINDOW(widget)) {
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(widget), FALSE);
  }
}

void SetProgressBarHeight(void* pGtkWidget, int nHeight) {
  auto* widget = static_cast<GtkWidget*>(pGtkWidget);
  if (widget == nullptr || !GTK_IS_PROGRESS_BAR(widget) || nHeight <= 0) return;
  const std::string css = "progressbar trough, progressbar progress { min-height: " +
                          std::to_string(nHeight) + "px; }";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  // On the bar and its trough and progress nodes, which carry the height.
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
  gtk_widget_queue_resize(widget);
}

namespace {

GdkCursor* g_pButtonCursor = nullptr;

gboolean OnButtonCrossing(GtkWidget* widget, GdkEventCrossing* event, gpointer) {
  // The button draws on its parent's window; the cursor is set there while
  // the pointer is inside the button and taken back when it leaves.
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window != nullptr) {
    gdk_window_set_cursor(window, event->type == GDK_ENTER_NOTIFY ? g_pButtonCursor : nullptr);
  }
  return FALSE;
}

gboolean OnWidgetRealized(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  GObject* object = static_cast<GObject*>(g_value_get_object(&params[0]));
  if (object != nullptr && GTK_IS_BUTTON(object) && g_object_get_data(object, "snapfit-cursor") == nullptr) {
    g_object_set_data(object, "snapfit-cursor", GINT_TO_POINTER(1));
    g_signal_connect(object, "enter-notify-event", G_CALLBACK(OnButtonCrossing), nullptr);
    g_signal_connect(object, "leave-notify-event", G_CALLBACK(OnButtonCrossing), nullptr);
  }
  return TRUE;  // stay installed
}

}  // namespace

void SetButtonHoverCursor(void* pGdkCursor) {
  if (g_pButtonCursor != nullptr || pGdkCursor == nullptr) return;
  g_pButtonCursor = GDK_CURSOR(g_object_ref(pGdkCursor));
  // Every widget's realize passes here; buttons made before this call
  // (none: it runs at start-up) would keep the default cursor.
  g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, OnWidgetRealized, nullptr,
                             nullptr);
}

void SetChooserNote(void* pGtkWidget, const char* pszUtf8) {
  auto* widget = static_cast<GtkWidget*>(pGtkWidget);
  if (widget == nullptr || !GTK_IS_FILE_CHOOSER(widget) || pszUtf8 == nullptr) return;
  GtkWidget* label = gtk_label_new(pszUtf8);
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
  gtk_widget_show(label);
  gtk_file_chooser_set_extra_widget(GTK_FILE_CHOOSER(widget), label);
}

}  // namespace platform
