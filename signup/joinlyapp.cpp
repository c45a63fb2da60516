#include "joinlyapp.h"

#include <wx/docview.h>
#include <wx/uilocale.h>

#include <utility>

#include "displaybackend.h"
#include "joinlydoc.h"
#include "joinlyview.h"
#include "mainfrm.h"
#include "pageurl.h"
#include "joinlyres.h"

wxIMPLEMENT_APP_NO_MAIN(CJoinlyApp);

namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> args;
  return args;
}

}  // namespace

void CJoinlyApp::SetArguments(std::vector<std::string> args) { Arguments() = std::move(args); }

bool CJoinlyApp::OnInit() {
  // Not wxApp::OnInit(): its parser would reject "/quillmon". A wrong number
  // of arguments ends the program before any window exists.
  if (!joinly::GetProductArgument(Arguments(), m_strProduct)) return false;

  // Input methods in the page's forms need the user's locale.
  wxUILocale::UseDefault();

  const std::string strTemplate = joinly::LoadString(joinly::IDR_MAINFRAME);
  const wxString strTitle = wxString::FromUTF8(joinly::GetTemplateStringPart(strTemplate, 0));
  SetAppDisplayName(wxString::FromUTF8(joinly::LoadString(joinly::IDS_APP_TITLE)));

  // One document at a time, no file history: the viewer stores nothing.
  m_pDocManager = new wxDocManager;
  m_pDocManager->SetMaxDocsOpen(1);
  new wxDocTemplate(m_pDocManager, strTitle, wxString(), wxString(), wxString(),
                    wxString::FromUTF8(joinly::GetTemplateStringPart(strTemplate, 5)),
                    wxString::FromUTF8(joinly::GetTemplateStringPart(strTemplate, 6)),
                    wxCLASSINFO(CJoinlyDoc), wxCLASSINFO(CJoinlyView));

  CMainFrame* pFrame = new CMainFrame(m_pDocManager, strTitle);
  SetTopWindow(pFrame);
  wxDocument* pDoc = m_pDocManager->CreateNewDocument();
  if (!pDoc) {
    // OnExit() does not run after a failed start.
    pFrame->Destroy();
    delete m_pDocManager;
    m_pDocManager = nullptr;
    return false;
  }
  // The views' initial update, once document, frame and view exist. The
  // view shows the frame when the page has loaded, or ends the program.
  pDoc->UpdateAllViews();
  return true;
}

int CJoinlyApp::OnRun() {
  int nCode = wxApp::OnRun();
  return nCode != 0 ? nCode : m_nExitCode;
}

int CJoinlyApp::OnExit() {
  delete m_pDocManager;
  m_pDocManager = nullptr;
  return wxApp::OnExit();
}

int main(int argc, char** argv) {
  platform::ChooseDisplayBackend();
  CJoinlyApp::SetArguments(std::vector<std::string>(argv, argv + argc));
  return wxEntry(argc, argv);
}
