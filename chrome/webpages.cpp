/*
 * Builds page addresses from the web host and the language, and hands an address to the default
 * browser.
 */
#include "webpages.h"

#include <wx/log.h>
#include <wx/string.h>
#include <wx/utils.h>

#include "lang.h"
#include "strformat.h"
#include "webhost.h"

std::string FormatHomePageUrl(int nLangId) {
  const char* pszFormat =
      platform::IsJapanese(nLangId) ? "http://%s/index_j.html" : "http://%s/index_e.html";
  return platform::FormatResString(pszFormat, platform::GetWebHost().c_str());
}

std::string FormatProductPageUrl(int nLangId) {
  // Only the file name depends on the language; the host and folder are the same for both.
  const char* pszPage =
      platform::IsJapanese(nLangId) ? "quillmon/quillmon.html" : "quillmon/quillmon_e.html";
  return platform::FormatResString("http://%s/%s", platform::GetWebHost().c_str(), pszPage);
}

void OpenWebPage(const std::string& strUrl) {
  // xdg-open with the address as one argument; no shell is involved.
  wxLogNull noLog;
  wxLaunchDefaultBrowser(wxString::FromUTF8(strUrl));
}
