// The GDK event queue of the user-interface thread as long loops use it:
// painting without running other work, taking a button press or input event
// out of the queue, sleeping until the next event. User-interface thread
// only.
#pragma once

namespace platform {

// Lets the window system update and paint every window of the program and
// returns when nothing is left to do now. Geometry and exposure events are
// handled; input (keys, buttons, motion, wheel, pointer crossing, focus,
// close requests) stays queued, in order, for the normal event loop.
// Other main-loop sources (idle handlers, timers) may run meanwhile; the
// window layer holds back its own posted events around this call.
void DeliverPendingPaints();

// Sleeps until the window system has something for the program (input,
// a change of its windows, a timer), at most nMaxWaitMs, and handles what
// DeliverPendingPaints handles; input stays queued. Long loops call it
// when the queue is empty instead of asking again at once.
void WaitForEvents(unsigned nMaxWaitMs);

// Removes the first pending press of mouse button nButton (1 left, 3 right)
// from the queue, together with the double-click GTK derived from it; every
// other event stays queued in order. Returns whether one was removed.
bool TakeButtonPress(unsigned nButton);

// What TakeInputEvent removed.
struct InputEvent {
  enum Kind { NONE, MOTION, BUTTON_PRESS, BUTTON_RELEASE, OTHER };
  Kind kind = NONE;
  unsigned nButton = 0;  // for BUTTON_PRESS and BUTTON_RELEASE
  // Where on the screen a button event happened.
  int xRoot = 0;
  int yRoot = 0;
};

// Removes the first pending mouse event (motion, button, wheel) or, when
// bMouseOnly is false, the first pending input event of any kind (mouse or
// key). Events that describe window state (geometry, exposure, focus,
// crossing) are never taken. Returns kind NONE when none was pending.
InputEvent TakeInputEvent(bool bMouseOnly);

// The hardware state of the primary (left) mouse button. X maps swapped
// buttons before the program sees them, so button 1 is always the primary.
bool IsPrimaryButtonDown();

// Puts a top-level window (its GtkWidget) above the others of the display
// without giving it the keyboard focus, as a window manager does for a
// window's owned popups. Nothing happens for a window that is not shown.
void RaiseWithoutFocus(void* pGtkWidget);

// Ends a GTK dialog that runs its own loop (a native message box) as if its
// window had been closed. Nothing happens for a widget that is no dialog.
void CloseNativeDialog(void* pGtkWidget);

// Gives a scrolled window (the GtkScrolledWindow of a wxWindow made with
// wxVSCROLL) classic scroll bars that are always drawn, instead of overlay
// bars that appear only while the pointer hovers over them. Nothing happens
// for a widget that is no scrolled window.
void ShowClassicScrollBars(void* pGtkWidget);

// Draws a progress bar (a GtkProgressBar) nHeight pixels high: the theme's
// trough and bar are otherwise a thin line whatever the widget's size.
void SetProgressBarHeight(void* pGtkWidget, int nHeight);

// From now on every push button of the program (dialogs, message boxes, the
// folder chooser) shows this cursor (a GdkCursor) while the pointer is over
// it. The first call decides; later calls do nothing.
void SetButtonHoverCursor(void* pGdkCursor);

// Shows pszUtf8 as a note inside a file chooser dialog (its extra widget),
// line breaks kept. Nothing happens for a widget that is no file chooser.
void SetChooserNote(void* pGtkWidget, const char* pszUtf8);

}  // namespace platform
