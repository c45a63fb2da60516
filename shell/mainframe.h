// CMainFrame: the resizer's borderless, rounded top-level window. It owns the
// view and the logo window, plays the start-up animation, keeps the logo
// docked, sends keys and wheel turns of other windows to the view, and asks
// before closing.
#pragma once

#include <wx/eventfilter.h>
#include <wx/frame.h>

#include "appinfo.h"

class CChildView;
class CLogoWnd;

class CMainFrame : public wxFrame, public wxEventFilter {
 public:
  static constexpr int START_WIDTH = 800;
  static constexpr int START_HEIGHT = 600;

  // How the frame comes onto the screen: with the start-up animation, or at
  // once in its final state (logo docked, frame opaque) for window tests
  // that are not about the animation.
  enum class Startup { ANIMATED, AT_ONCE };

  // Creates the frame (still transparent where opacity can be shown), the
  // logo window at the screen centre and the view, and posts the start-up
  // animation. The application shows the frame.
  explicit CMainFrame(const CAppInfo& info, Startup startup = Startup::ANIMATED);
  ~CMainFrame() override;

  CChildView* GetView() const { return m_pView; }
  CLogoWnd* GetLogoWnd() const { return m_pLogoWnd; }
  bool IsStarting() const { return m_bStarting; }

  // Keys and wheel turns meant for another window of the frame or of its own
  // popups (logo, hints) go to the view instead, so Escape, F1 and the list's
  // keys work wherever the focus is; dialogs keep theirs. A wheel turn over
  // the list scrolls the list.
  int FilterEvent(wxEvent& event) override;

  // Puts the logo and the hint popups back above the frame (the window
  // manager keeps owned windows above their owner; without one, a modal
  // dialog can leave them below).
  void RaiseOwnedWindows();

 private:
  // mainframe.cpp
  void OnMove(wxMoveEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnSetFocus(wxFocusEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnActivate(wxActivateEvent& event);
  void OnDestroy(wxWindowDestroyEvent& event);
  // mainframe_anim.cpp
  void RunStartupAnimation();
  // The frame opaque, the logo docked, the banner drawn.
  void FinishStartup();

  CLogoWnd* m_pLogoWnd = nullptr;
  CChildView* m_pView = nullptr;
  Startup m_startup = Startup::ANIMATED;
  bool m_bStarting = true;
};
