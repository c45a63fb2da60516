// The vendor's pages that the resizer opens in the user's web browser.
#pragma once

#include <string>

// "http://<web host>/index_j.html" on a Japanese system, else index_e.html.
std::string FormatHomePageUrl(int nLangId);
// "http://<web host>/quillmon/quillmon.html", or quillmon_e.html.
std::string FormatProductPageUrl(int nLangId);

// Opens the address in the user's browser; failures are silent.
void OpenWebPage(const std::string& strUrl);
