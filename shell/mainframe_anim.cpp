// The start-up animation of the main frame.
#include <wx/utils.h>

#include "childview.h"
#include "logownd.h"
#include "mainframe.h"
#include "opacity.h"
#include "paintpump.h"
#include "startupanim.h"

int GlideStep(int nFrom, int nFrameEdge) {
  return (nFrameEdge - CLogoWnd::DOCK_OFFSET - nFrom) / (STARTUP_GLIDE_PASSES - 1);
}

int GlideLogoOpacity(int k) {
  return RoundHalfUp(100 - 2.5 * k);
}

void CMainFrame::RunStartupAnimation() {
  if (m_pLogoWnd == nullptr || m_pView == nullptr) return;
  if (!m_pLogoWnd->IsShown()) {
    m_pLogoWnd->Show();
    m_pLogoWnd->Update();
  }
  if (m_startup == Startup::AT_ONCE) {
    SetWindowOpacity(GlideLogoOpacity(STARTUP_GLIDE_PASSES - 1), m_pLogoWnd);
    FinishStartup();
    return;
  }
  // The logo fades in at the screen centre. Painting between the steps
  // keeps its picture drawn while it becomes visible.
  for (int p = 0; p <= 100; p += 5) {
    SetWindowOpacity(p, m_pLogoWnd);
    PumpPaintMessages();
    wxMilliSleep(50);
  }
  PumpPaintMessages();
  for (int i = 0; i < 21; ++i) wxMilliSleep(25);
  PumpPaintMessages();

  // Then it glides to the frame's corner while the frame fades in.
  wxRect rcLogo = m_pLogoWnd->GetRect();
  const wxPoint corner = PlacementOriginOf(this);
  const int dx = GlideStep(rcLogo.x, corner.x);
  const int dy = GlideStep(rcLogo.y, corner.y);
  int x = rcLogo.x;
  int y = rcLogo.y;
  for (int k = 0; k < STARTUP_GLIDE_PASSES; ++k) {
    SetWindowOpacity(GlideFrameOpacity(k), this);
    SetWindowOpacity(GlideLogoOpacity(k), m_pLogoWnd);
    m_pLogoWnd->SetSize(x, y, rcLogo.width, rcLogo.height, wxSIZE_ALLOW_MINUS_ONE);
    PumpPaintMessages();
    wxMilliSleep(10);
    x += dx;
    y += dy;
  }
  FinishStartup();
}

void CMainFrame::FinishStartup() {
  SetWindowOpacity(100, this);
  m_pLogoWnd->DockToView(m_pView);
  m_bStarting = false;
  // The view draws its banner only once the frame is opaque.
  m_pView->Refresh();
}
