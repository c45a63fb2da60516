// CProgressDlg: the small modeless window with one progress bar that long
// operations show, and the stop question they ask between two units of work;
// CProgressRun: such an operation's window, question, paint pump and counts.
#pragma once

#include <wx/dialog.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "lang.h"

class wxButton;
class wxGauge;
class wxStaticText;

class CProgressDlg : public wxDialog {
 public:
  // The bar's and the Stop button's identifiers in the window.
  enum {
    ID_PROGRESS = 1502,
    ID_STOP = 1503,
  };

  // Creates, shows and activates the window, centred on the screen (under
  // Wayland, where the compositor places it, over its owner), with the bar's
  // range 0..nUpper, a Stop button, and under them the count ("38 / 221")
  // and, once it can be estimated, the time left.
  CProgressDlg(wxWindow* pParent, int nUpper);
  ~CProgressDlg() override;

  // Clamps nPos into the range, keeps it and shows it, with the count and
  // the time left.
  void SetPos(int nPos);
  int GetPos() const { return m_nPos; }
  // The count and time left as shown.
  wxString GetText() const;

  // The seconds left at the pace so far (nPos of nUpper done in dElapsed
  // seconds), rounded up; -1 while there is nothing to go by (nothing done,
  // less than a second passed) or nothing left.
  static int EstimateSecondsLeft(int nPos, int nUpper, double dElapsed);
  // "About 12 s left", "About 3 min left" (from 90 s on); "" for -1.
  static std::string FormatTimeLeft(int nSeconds, int nLangId = platform::GetSystemDefaultLangID());

  // Takes one pending left (else right) button press of the program out of
  // the event queue, undelivered, and then asks whether to stop (136 / 148),
  // in a message box owned by the progress window shown last. A press on the
  // Stop button is such a press.
  // True when the answer is Yes; false at once when no press was pending.
  static bool QueryAbort();

 private:
  std::string FormatCount() const;
  void UpdateText();

  wxGauge* m_pProgress = nullptr;
  wxButton* m_pStop = nullptr;
  wxStaticText* m_pText = nullptr;
  int m_nLower = 0;
  int m_nUpper = 0;
  int m_nPos = 0;
  bool m_bStopPressed = false;
  std::chrono::steady_clock::time_point m_start;
  std::chrono::steady_clock::time_point m_lastEstimate;
  std::string m_strTimeLeft;
};

// A long operation on the window thread (restoring the list, a drop, Save
// and Save All): shows the progress window for its life, moves the bar,
// counts the units handled and failed, and between units asks the stop
// question on a pending click and paints what waits to be painted.
class CProgressRun {
 public:
  // Shows the progress window over pParent, its range 0..nUpper (held at
  // the largest int).
  CProgressRun(wxWindow* pParent, uint64_t nUpper);
  // Closes the window.
  ~CProgressRun();
  CProgressRun(const CProgressRun&) = delete;
  CProgressRun& operator=(const CProgressRun&) = delete;

  // Moves the bar to nPos (held in the range).
  void SetPos(uint64_t nPos);
  // One unit handled (failed or not): counted, and the bar shows the count.
  void Advance(bool bFailed);
  uint64_t GetHandled() const { return m_nHandled; }
  uint64_t GetFailed() const { return m_nFailed; }

  // Between two units of work, and while waiting for workers: a pending
  // click asks whether to stop (CProgressDlg::QueryAbort), then the windows
  // waiting for a paint are painted. False once a stop was asked for; the
  // question is not asked again in the run.
  bool Poll();
  bool IsStopped() const { return m_bStopped; }

 private:
  CProgressDlg* m_pDlg;
  uint64_t m_nHandled = 0;
  uint64_t m_nFailed = 0;
  bool m_bStopped = false;
};
