// Joinly's application object: checks the command line and creates the
// single document with its frame and view.
#pragma once

#include <wx/app.h>

#include <string>
#include <vector>

class wxDocManager;

class CJoinlyApp : public wxApp {
 public:
  // The process's arguments as the C library gave them (program name first),
  // taken before the toolkit removes the options it knows.
  static void SetArguments(std::vector<std::string> args);

  // The exit code when the sign-up page could not be loaded.
  static constexpr int EXIT_NO_PAGE = 1;

  bool OnInit() override;
  int OnRun() override;
  int OnExit() override;

  // The code the program ends with once its loop has ended normally.
  void SetExitCode(int nCode) { m_nExitCode = nCode; }

  // The product identifier: the only argument without its first character.
  std::string m_strProduct;

 private:
  wxDocManager* m_pDocManager = nullptr;
  int m_nExitCode = 0;
};

wxDECLARE_APP(CJoinlyApp);
