// CProgressDlg: the small modeless window with one progress bar that long
// operations show, and the stop question they ask between two units of work.
#pragma once

#include <wx/dialog.h>

class wxGauge;

class CProgressDlg : public wxDialog {
 public:
  // Creates, shows and activates the window, centred on the screen (under
  // Wayland, where the compositor places it, over its owner), with the bar's
  // range 0..nUpper.
  CProgressDlg(wxWindow* pParent, int nUpper);
  ~CProgressDlg() override;

  // Clamps nPos into the range, keeps it and shows it.
  void SetPos(int nPos);
  int GetPos() const { return m_nPos; }

  // Takes one pending left (else right) button press of the program out of
  // the event queue, undelivered, and then asks whether to stop (136 / 148),
  // in a message box owned by the progress window shown last.
  // True when the answer is Yes; false at once when no press was pending.
  static bool QueryAbort();

 private:
  wxGauge* m_pProgress = nullptr;
  int m_nLower = 0;
  int m_nUpper = 0;
  int m_nPos = 0;
};
