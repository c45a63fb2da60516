#include "progressdlg.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <algorithm>
#include <climits>

#include "displaybackend.h"
#include "eventqueue.h"
#include "msgbox.h"
#include "paintpump.h"
#include "quillmonstrings.h"
#include "strformat.h"
#include "trace.h"

namespace {

// The window's layout in dialog units of the dialog font (8-point "MS Shell
// Dlg": 6 by 13 pixels per 4 by 8 units at 96 dpi).
int DlgX(int n) { return n * 6 / 4; }
int DlgY(int n) { return n * 13 / 8; }

// The progress window shown last and still open: the stop question stands
// over it.
CProgressDlg* s_pShown = nullptr;

}  // namespace

CProgressDlg::CProgressDlg(wxWindow* pParent, int nUpper)
    : wxDialog(pParent, wxID_ANY, wxString::FromUTF8(quillmon::LoadLangString(quillmon::IDS_PROGRESS_TITLE_JA,
                                                                             quillmon::IDS_PROGRESS_TITLE_EN)),
               wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE),
      m_nUpper(std::max(nUpper, 0)),
      m_start(std::chrono::steady_clock::now()) {
  // The bar at its size (156 by 12 dialog units), the Stop button beside it,
  // and under both the count and the time left.
  const int nMargin = DlgX(5);
  const int nBarWidth = DlgX(156);
  const int nBarHeight = DlgY(12);
  m_pProgress = new wxGauge(this, ID_PROGRESS, std::max(m_nUpper - m_nLower, 1), wxDefaultPosition,
                            wxSize(nBarWidth, nBarHeight), wxGA_HORIZONTAL | wxGA_SMOOTH);
  platform::SetProgressBarHeight(m_pProgress->GetHandle(), nBarHeight);
  m_pProgress->SetValue(0);
  m_pStop = new wxButton(this, ID_STOP,
                         wxString::FromUTF8(quillmon::LoadLangString(quillmon::IDS_STOP_JA, quillmon::IDS_STOP_EN)));
  const wxSize button = m_pStop->GetBestSize();
  const int nRowTop = DlgY(3);
  const int nRowHeight = std::max(nBarHeight, button.y);
  m_pProgress->SetPosition(wxPoint(nMargin, nRowTop + (nRowHeight - nBarHeight) / 2));
  m_pStop->SetSize(nMargin + nBarWidth + nMargin, nRowTop + (nRowHeight - button.y) / 2, button.x, button.y);
  const int nWidth = nMargin + nBarWidth + nMargin + button.x + nMargin;
  m_pText = new wxStaticText(this, wxID_ANY, FormatCount(), wxPoint(nMargin, nRowTop + nRowHeight + DlgY(2)),
                             wxSize(nWidth - 2 * nMargin, -1), wxST_NO_AUTORESIZE | wxALIGN_LEFT);
  SetClientSize(nWidth, m_pText->GetRect().GetBottom() + 1 + DlgY(3));
  // A press on Stop is a click in the program like any other: the stop
  // question takes it (QueryAbort). Should the button ever be pressed
  // otherwise (by the keyboard, or a screen reader), the question is asked
  // at the next look all the same.
  m_pStop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_bStopPressed = true; });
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
  UpdateText();
}

std::string CProgressDlg::FormatCount() const {
  return std::to_string(m_nPos) + " / " + std::to_string(m_nUpper);
}

int CProgressDlg::EstimateSecondsLeft(int nPos, int nUpper, double dElapsed) {
  // Once a little work has been done for long enough that its pace means
  // something.
  if (nPos <= 0 || nPos >= nUpper || dElapsed < 1.0) return -1;
  const double dLeft = dElapsed * static_cast<double>(nUpper - nPos) / static_cast<double>(nPos);
  return static_cast<int>(std::min(dLeft + 0.999, 1e9));
}

std::string CProgressDlg::FormatTimeLeft(int nSeconds, int nLangId) {
  using namespace quillmon;
  if (nSeconds < 0) return std::string();
  // Seconds up to a minute and a half, then whole minutes, rounded up.
  if (nSeconds < 90) {
    return platform::FormatResString(LoadLangString(IDS_SECONDS_LEFT_JA, IDS_SECONDS_LEFT_EN, nLangId).c_str(),
                                     std::max(nSeconds, 1));
  }
  return platform::FormatResString(LoadLangString(IDS_MINUTES_LEFT_JA, IDS_MINUTES_LEFT_EN, nLangId).c_str(),
                                   (nSeconds + 59) / 60);
}

void CProgressDlg::UpdateText() {
  if (m_pText == nullptr) return;
  const auto now = std::chrono::steady_clock::now();
  const double dElapsed = std::chrono::duration<double>(now - m_start).count();
  // The time left changes at most twice a second, so it can be read.
  if (m_nPos < m_nUpper && now - m_lastEstimate >= std::chrono::milliseconds(500)) {
    m_lastEstimate = now;
    m_strTimeLeft = FormatTimeLeft(EstimateSecondsLeft(m_nPos, m_nUpper, dElapsed));
  }
  if (m_nPos >= m_nUpper) m_strTimeLeft.clear();
  std::string text = FormatCount();
  if (!m_strTimeLeft.empty()) text += "    " + m_strTimeLeft;
  const wxString label = wxString::FromUTF8(text);
  if (label == m_pText->GetLabel()) return;
  m_pText->SetLabel(label);
  platform::Trace("progress-text " + text);
}

bool CProgressDlg::QueryAbort() {
  // A press of Stop that reached the button (not by a click, which is taken
  // below) asks as a click does.
  const bool bStopPressed = s_pShown != nullptr && s_pShown->m_bStopPressed;
  if (bStopPressed) s_pShown->m_bStopPressed = false;
  if (!bStopPressed && !platform::TakeButtonPress(1) && !platform::TakeButtonPress(3)) return false;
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

wxString CProgressDlg::GetText() const { return m_pText != nullptr ? m_pText->GetLabel() : wxString(); }
