#include "progressdlg.h"

#include <wx/gauge.h>

#include <algorithm>
#include <climits>

#include "displaybackend.h"
#include "eventqueue.h"
#include "msgbox.h"
#include "paintpump.h"
#include "quillmonstrings.h"

namespace {

// The window's layout in dialog units of the dialog font (8-point "MS Shell
// Dlg": 6 by 13 pixels per 4 by 8 units at 96 dpi).
int DlgX(int n) { return n * 6 / 4; }
int DlgY(int n) { return n * 13 / 8; }

// The bar's identifier in the window.
constexpr int ID_PROGRESS = 1502;

// The progress window shown last and still open: the stop question stands
// over it.
CProgressDlg* s_pShown = nullptr;

}  // namespace

CProgressDlg::CProgressDlg(wxWindow* pParent, int nUpper)
    : wxDialog(pParent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxBORDER_SIMPLE),
      m_nUpper(std::max(nUpper, 0)) {
  SetClientSize(DlgX(166), DlgY(18));
  m_pProgress = new wxGauge(this, ID_PROGRESS, std::max(m_nUpper - m_nLower, 1),
                            wxPoint(DlgX(5), DlgY(3)), wxSize(DlgX(156), DlgY(12)),
                            wxGA_HORIZONTAL | wxGA_SMOOTH);
  m_pProgress->SetValue(0);
  // No keys and no closing: the owner ends the window, and the only way to
  // stop the operation is the stop question.
  Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent&) {});
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    if (event.CanVeto()) {
      event.Veto();
    } else {
      Destroy();
    }
  });
  // Not "stay on top": a window manager would then keep it above the stop
  // question it asks. Owned by the frame, it stays above the frame anyway.
  s_pShown = this;
  CentreOnScreen();
  // Under Wayland the program cannot place it: the compositor is asked to
  // put it over the frame.
  platform::PlaceOverOwner(GetHandle());
  Show();
  Update();
  Raise();
}

CProgressDlg::~CProgressDlg() {
  if (s_pShown == this) s_pShown = nullptr;
}

void CProgressDlg::SetPos(int nPos) {
  m_nPos = std::clamp(nPos, m_nLower, m_nUpper);
  if (m_pProgress != nullptr) m_pProgress->SetValue(m_nPos - m_nLower);
}

bool CProgressDlg::QueryAbort() {
  if (!platform::TakeButtonPress(1) && !platform::TakeButtonPress(3)) return false;
  std::string text = quillmon::LoadLangString(quillmon::IDS_CONFIRM_ABORT_JA, quillmon::IDS_CONFIRM_ABORT_EN);
  // Owned by the progress window, so that a window manager stacks the
  // question above it (and without one, the question is mapped last).
  return QuillmonMessageBox(s_pShown, text, wxYES_NO | wxICON_QUESTION) == wxYES;
}

CProgressRun::CProgressRun(wxWindow* pParent, uint64_t nUpper)
    : m_pDlg(new CProgressDlg(pParent, static_cast<int>(std::min<uint64_t>(nUpper, INT_MAX)))) {}

CProgressRun::~CProgressRun() { m_pDlg->Destroy(); }

void CProgressRun::SetPos(uint64_t nPos) { m_pDlg->SetPos(static_cast<int>(std::min<uint64_t>(nPos, INT_MAX))); }

void CProgressRun::Advance(bool bFailed) {
  ++m_nHandled;
  if (bFailed) ++m_nFailed;
  SetPos(m_nHandled);
}

bool CProgressRun::Poll() {
  if (!m_bStopped && CProgressDlg::QueryAbort()) m_bStopped = true;
  // Also after a stop: a run waiting for its workers to finish keeps the
  // windows painted.
  PumpPaintMessages();
  return !m_bStopped;
}
