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

  bool OnInit() override;
  int OnExit() override;

  // The product identifier: the only argument without its first character.
  std::string m_strProduct;

 private:
  wxDocManager* m_pDocManager = nullptr;
};

wxDECLARE_APP(CJoinlyApp);
