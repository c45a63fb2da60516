// CModalTracker: the modal dialogs that are running, innermost last, so that
// a request to stop can end them before the windows that own them go away.
#pragma once

#include <wx/modalhook.h>

#include <vector>

class CModalTracker : public wxModalDialogHook {
 public:
  // Ends the innermost running modal dialog as a Cancel would, once; true
  // while one is still running (the caller tries again later).
  bool EndInnermost();
  // A modal dialog (or message box) is running.
  bool IsAnyOpen() const { return !m_arrOpen.empty(); }
  // The same for the program's tracker, wherever it is asked (false while
  // no tracker is registered).
  static bool IsAnyModalOpen() { return s_nOpen > 0; }

 protected:
  int Enter(wxDialog* pDialog) override;
  void Exit(wxDialog* pDialog) override;

 private:
  std::vector<wxDialog*> m_arrOpen;
  static inline int s_nOpen = 0;
  wxDialog* m_pEnding = nullptr;
};
