// kicker: the launcher users start. The window layer is only what the user
// sees (question box, wait cursor, credential dialog); the toolkit starts only
// when one of them is needed, so an offline start or a start with nothing new
// goes straight to the resizer.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include <memory>
#include <string>

#include "displaybackend.h"
#include "kicker.h"
#include "kickerstrings.h"
#include "publisher_setting.h"
#include "strformat.h"

namespace {

class CKickerApp : public wxApp {
 public:
  bool OnInit() override {
    // The question's buttons follow the user's locale, as the resizer's do.
    wxUILocale::UseDefault();
    // The question takes the keys as it appears, also under a window
    // manager that guards the focus.
    platform::GiveNewDialogsTheFocus();
    return true;
  }
};

class CWxKickerUi : public IKickerUi {
 public:
  CWxKickerUi(int argc, char** argv, int nLangId) : m_argc(argc), m_argv(argv), m_nLangId(nLangId) {}
  ~CWxKickerUi() override {
    m_busy.reset();
    m_loop.reset();
    if (m_bStarted) {
      wxTheApp->OnExit();
      wxEntryCleanup();
    }
  }

  bool AskYesNo(const std::string& strText, const std::string& strCaption) override {
    if (!EnsureGui()) return false;
    return wxMessageBox(wxString::FromUTF8(strText), wxString::FromUTF8(strCaption),
                        wxYES_NO | wxICON_QUESTION) == wxYES;
  }

  void ShowNotice(const std::string& strText, const std::string& strCaption) override {
    if (!EnsureGui()) return;
    wxMessageBox(wxString::FromUTF8(strText), wxString::FromUTF8(strCaption), wxOK | wxICON_INFORMATION);
  }

  void BeginWaitCursor() override {
    if (m_bStarted) m_busy = std::make_unique<wxBusyCursor>();
  }
  void EndWaitCursor() override { m_busy.reset(); }

  bool PromptCredentials(const std::string& strUrl, std::string& strUser,
                         std::string& strPassword) override {
    if (!EnsureGui()) return false;
    // The dialog names the host that asks, not the whole address.
    std::string host = strUrl.substr(strUrl.find("://") == std::string::npos ? 0 : strUrl.find("://") + 3);
    host = host.substr(0, host.find('/'));
    std::string userPrompt = platform::FormatResString(
        kicker::LoadLangString(kicker::IDS_LOGIN_USER_JA, kicker::IDS_LOGIN_USER_EN, m_nLangId).c_str(), host.c_str());
    wxString caption = wxTheApp->GetAppDisplayName();
    wxTextEntryDialog userDlg(nullptr, wxString::FromUTF8(userPrompt), caption);
    if (userDlg.ShowModal() != wxID_OK) return false;
    wxPasswordEntryDialog pwDlg(nullptr, wxString::FromUTF8(kicker::LoadLangString(kicker::IDS_LOGIN_PASSWORD_JA, kicker::IDS_LOGIN_PASSWORD_EN, m_nLangId)),
                                caption);
    if (pwDlg.ShowModal() != wxID_OK) return false;
    strUser = userDlg.GetValue().ToStdString(wxConvUTF8);
    strPassword = pwDlg.GetValue().ToStdString(wxConvUTF8);
    return true;
  }

  void PumpPaintMessages() override {
    // Only window events (painting, sizing): input waits in the queue.
    if (!m_bStarted) return;
    if (!m_loop) m_loop = std::make_unique<wxEventLoop>();
    m_loop->YieldFor(wxEVT_CATEGORY_UI);
  }

 private:
  bool EnsureGui() {
    if (m_bStarted || m_bFailed) return m_bStarted;
    m_bFailed = true;
    if (!wxEntryStart(m_argc, m_argv)) return false;
    if (!wxTheApp || !wxTheApp->CallOnInit()) {
      wxEntryCleanup();
      return false;
    }
    m_bStarted = true;
    m_bFailed = false;
    return true;
  }

  int m_argc;
  char** m_argv;
  int m_nLangId;
  bool m_bStarted = false;
  bool m_bFailed = false;
  std::unique_ptr<wxBusyCursor> m_busy;
  std::unique_ptr<wxEventLoopBase> m_loop;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(CKickerApp);

int main(int argc, char** argv) {
  platform::ChooseDisplayBackend();
  CPublisher publisher;
  // Without a configured key nothing downloaded is ever installed, but the
  // resizer still starts.
  if (!GetBuildPublisher(publisher)) publisher = CPublisher();
  CKickerConfig config = CKickerConfig::FromSystem(publisher, SNAPFIT_PACKAGE_MAX_BYTES);
  // Files and folders to open (a file manager's "Open With", a drop on the
  // menu entry): the resizer adds them to its list.
  for (int i = 1; i < argc; ++i) config.arrFiles.emplace_back(argv[i]);
  CWxKickerUi ui(argc, argv, config.nLangId);
  return RunKicker(config, ui);
}
