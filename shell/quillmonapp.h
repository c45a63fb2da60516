// CQuillmonApp: the resizer's application object. Start-up lets one copy run
// per user, reads PROF.DAT and the program file's version and shows the main
// frame; shutdown writes PROF.DAT back and ends the single-instance lock.
// Files and folders named on the command line are added to the list as a
// drop would add them; a second start hands its files to the first copy.
#pragma once

#include <wx/app.h>
#include <wx/timer.h>

#include <string>
#include <vector>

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

  // The program's arguments as the file system's bytes, before the toolkit
  // starts (main calls it); relative paths are made absolute.
  static void SetCommandLine(int argc, char** argv);
  // The exit status of the program: 0 when this start only handed its
  // request to the running copy, else the toolkit's nStatus.
  static int ExitStatus(int nStatus);

 private:
  // Brings the frame forward; with bRestore a minimised frame comes back too.
  void OnRaiseRequest(bool bRestore);
  // A second start's request: brings the window forward and, with files,
  // queues them for the view's drop intake.
  void OnInstanceRequest(std::vector<std::string> arrFiles);
  // Hands the queued files to the view's drop intake once the start-up work
  // has run and no dialog or earlier intake is running; else tries later.
  void TakePendingFiles();
  static void OnTerminateSignal(int nSignal);
  // Ends the running modal dialogs, innermost first, then closes the frame
  // without asking.
  void Terminate();

  CModalTracker m_modal;
  wxTimer m_terminateRetry;
  wxTimer m_filesRetry;
  std::vector<std::string> m_arrPendingFiles;
  bool m_bTakingFiles = false;

  platform::SingleInstance m_instance;
  CAppInfo m_info;
  CAppProfile m_profile;
};

wxDECLARE_APP(CQuillmonApp);
