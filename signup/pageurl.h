// What the sign-up viewer decides without a window: its command line, the
// address of the page it shows, and which addresses it may navigate to.
#pragma once

#include <string>
#include <vector>

namespace joinly {

// The product identifier from the whole argument list (program name first):
// exactly one argument is required, and its first character is dropped
// whatever it is ("/quillmon" -> "quillmon", "quillmon" -> "uillmon",
// "/" -> ""). A multi-byte UTF-8 character counts as one. False, with
// strProduct untouched, for any other number of arguments.
bool GetProductArgument(const std::vector<std::string>& args, std::string& strProduct);

// The bytes of str with everything but letters, digits and "-._~"
// percent-encoded, so that it stays inside one path segment of an address.
std::string EncodeUrlComponent(const std::string& str);

// "http://" + host + "/joinly/joinly_" + encoded product + suffix, where the
// suffix is ".html" for Japanese (1041) and "_e.html" for any other language.
std::string MakeSignupUrl(const std::string& strHost, const std::string& strProduct,
                          int nLangId);

// True for http and https addresses (scheme in any case), and for the empty
// documents "about:blank" and "about:srcdoc" that pages use for frames.
bool IsNavigationAllowed(const std::string& strUrl);

// Whether a response with this Content-Disposition value may be shown in the
// page: no value, or the type "inline" (any case). "attachment" and unknown
// types are downloads, which the viewer never makes.
bool IsInlineDisposition(const std::string& strValue);

// An HTTP status that means the page itself could not be delivered (400 and
// above).
bool IsErrorStatus(unsigned nStatus);

// How long the first page may take to load before the viewer gives up, in
// milliseconds: pszSetting (the SNAPFIT_PAGE_TIMEOUT environment variable,
// whole seconds from 1 to 3600) when valid, else PAGE_TIMEOUT_DEFAULT_S.
constexpr int PAGE_TIMEOUT_DEFAULT_S = 30;
int GetPageTimeoutMs(const char* pszSetting);

}  // namespace joinly
