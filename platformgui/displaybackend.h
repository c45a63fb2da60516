// Which window system the toolkit talks to, and the window operations that
// differ between them. A Wayland client may not place its own top-level
// windows, read where they are, or raise them; under X11 (also an X server a
// Wayland compositor runs beside itself) the program does all of that.
#pragma once

namespace platform {

// Chooses the display backend before the toolkit starts (call first in
// main): where a Wayland session also offers an X display, X11 is tried
// first and Wayland only when the X display cannot be opened. A backend the
// user chose (GDK_BACKEND) is kept. Child processes choose for themselves.
void ChooseDisplayBackend();

// Whether the toolkit runs on a Wayland display (only known once it runs).
bool IsWaylandDisplay();

// The edges a window is resized by (GDK's order).
enum WindowEdge {
  EDGE_NORTH_WEST, EDGE_NORTH, EDGE_NORTH_EAST, EDGE_WEST, EDGE_EAST,
  EDGE_SOUTH_WEST, EDGE_SOUTH, EDGE_SOUTH_EAST
};

// Hands a drag that a press of mouse button nButton at screen point
// (xRoot, yRoot) began to the compositor: it moves the top-level window of
// pGtkWidget (nEdge < 0) or resizes it by edge nEdge (a GdkWindowEdge) until
// the button is let go. nTime is the press's time stamp.
void BeginWindowMoveDrag(void* pGtkWidget, unsigned nButton, int xRoot, int yRoot, unsigned nTime);
void BeginWindowResizeDrag(void* pGtkWidget, int nEdge, unsigned nButton, int xRoot, int yRoot,
                           unsigned nTime);

// Lets the compositor resize a top-level window (its GtkWidget) that the
// toolkit made without a resize border, and so told the compositor its size
// is fixed (it would refuse BeginWindowResizeDrag). Call before it is shown.
void LetCompositorResize(void* pGtkWidget);

// Keeps the toolkit's idea of where a top-level window (its GtkWidget) is
// true to the X server's each time a window manager shows it. A manager that
// is still placing a new window when the toolkit reads its first place leaves
// the toolkit at the spot before the placement (the screen's corner) and
// tells it nothing later: the program would dock the logo there, start a drag
// from there, and the toolkit would look for drop targets there. Once the
// window is shown (placed by then), where the two differ the window is asked
// to move to where it is, which the manager answers with its true place.
// Under Wayland it does nothing.
void FollowPlacementOfWindowManager(void* pGtkWidget);

// Brings a top-level window (its GtkWidget) forward and gives it the
// keyboard, with an activation the window system accepts from a program
// that a second start asked to come forward: under X11 with the X server's
// current time, so that focus-stealing prevention sees a fresh request.
void PresentWindow(void* pGtkWidget);

// Under Wayland, makes a top-level window (its GtkWidget) that has not been
// shown yet a surface of its owner's window (a subsurface): the compositor
// draws it over the owner and moves it with the owner, and the program
// places it with the owner's top-left as origin. For the small windows that
// sit at a place relative to the frame (its logo, its hints); the owner must
// be on the screen before the window is first shown. Under X11 it does
// nothing and returns false.
bool MakeSurfaceOfOwner(void* pGtkWidget, void* pOwnerGtkWidget);

// Under Wayland, asks the compositor to place a top-level window (its
// GtkWidget) that has not been shown yet over the owner it was given, as it
// places a modal dialog (GNOME's centres it on the owner). Its input is not
// held: the owner still gets the mouse. Under X11 it does nothing.
void PlaceOverOwner(void* pGtkWidget);

// From now on every dialog the program shows (message boxes, the folder
// chooser, its own dialogs) reaches an X11 window manager stamped with the
// display's current time, so that one that guards the focus (GNOME's does)
// gives it the keys, as it does for a window the user just asked for,
// instead of leaving them with the window below. The first call decides.
void GiveNewDialogsTheFocus();

}  // namespace platform
