// CQuillmonApp: the resizer's application object. Start-up lets one copy run
// per user, reads PROF.DAT and the program file's version and shows the main
// frame; shutdown writes PROF.DAT back and ends the single-instance lock.
#pragma once

#include <wx/app.h>
#include <wx/timer.h>

#include "appinfo.h"
#include "appprofile.h"
#include "modaltracker.h"
#include "singleinstance.h"

class CQuillmonApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;

  const CAppInfo& GetInfo() const { return m_info; }
  CAppProfile& GetProfile() { return m_profile; }

 private:
  void OnRaiseRequest();
  static void OnTerminateSignal(int nSignal);
  // Ends the running modal dialogs, innermost first, then closes the frame
  // without asking.
  void Terminate();

  CModalTracker m_modal;
  wxTimer m_terminateRetry;

  platform::SingleInstance m_instance;
  CAppInfo m_info;
  CAppProfile m_profile;
};

wxDECLARE_APP(CQuillmonApp);
