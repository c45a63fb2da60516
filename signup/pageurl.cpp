/*
 * Turns the command line into the address of the page and judges what comes back from the web. The
 * argument passes through GetProductArgument, then MakeSignupUrl escapes it before joining it to
 * the host, so its characters cannot alter the path. The checks for navigations, dispositions and
 * statuses answer from their parameters alone, with no state kept between calls.
 */
#include "pageurl.h"

#include <cstdlib>

#include "lang.h"

namespace joinly {

namespace {

// Bytes taken by the UTF-8 character that starts with lead (1 for a byte
// that cannot start one, so a broken argument still loses only one byte).
size_t Utf8CharLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  // 0xF5 and above reach this line and count as 1; continuation bytes and 0xC0 or 0xC1 fall to the
  // last return.
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

std::string LowerAscii(std::string str) {
  for (char& c : str) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return str;
}

}  // namespace

bool GetProductArgument(const std::vector<std::string>& args, std::string& strProduct) {
  if (args.size() != 2) return false;
  const std::string& arg = args[1];
  if (arg.empty()) {
    strProduct.clear();
    return true;
  }
  size_t n = Utf8CharLength(static_cast<unsigned char>(arg[0]));
  // Only continuation bytes belong to the first character.
  size_t end = 1;
  while (end < n && end < arg.size() && (static_cast<unsigned char>(arg[end]) & 0xC0) == 0x80) {
    ++end;
  }
  strProduct = arg.substr(end);
  return true;
}

std::string EncodeUrlComponent(const std::string& str) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(str.size());
  for (char ch : str) {
    unsigned char c = static_cast<unsigned char>(ch);
    // ASCII only: the locale must not widen the set of bytes kept as they are.
    bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                c == '-' || c == '.' || c == '_' || c == '~';
    if (keep) {
      out += ch;
    } else {
      out += '%';
      // High half first: a space, 0x20, becomes "%20". A multi-byte character is escaped byte by
      // byte.
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string MakeSignupUrl(const std::string& strHost, const std::string& strProduct,
                          int nLangId) {
  const char* suffix = platform::IsJapanese(nLangId) ? ".html" : "_e.html";
  return "http://" + strHost + "/joinly/joinly_" + EncodeUrlComponent(strProduct) + suffix;
}

bool IsNavigationAllowed(const std::string& strUrl) {
  size_t colon = strUrl.find(':');
  if (colon == std::string::npos) return false;
  std::string scheme = LowerAscii(strUrl.substr(0, colon));
  if (scheme == "http" || scheme == "https") return true;
  // The whole address must match here, so "about:blank#x" is refused.
  std::string lower = LowerAscii(strUrl);
  return lower == "about:blank" || lower == "about:srcdoc";
}

bool IsInlineDisposition(const std::string& strValue) {
  size_t begin = strValue.find_first_not_of(" \t");
  if (begin == std::string::npos) return true;
  // "attachment; filename=x" is cut to "attachment". A value that starts with ";" gives an empty
  // type, which is not inline.
  size_t end = strValue.find_first_of("; \t", begin);
  return LowerAscii(strValue.substr(begin, end == std::string::npos ? std::string::npos : end - begin)) ==
         "inline";
}

bool IsErrorStatus(unsigned nStatus) { return nStatus >= 400; }

int GetPageTimeoutMs(const char* pszSetting) {
  if (pszSetting && *pszSetting) {
    char* end = nullptr;
    long seconds = std::strtol(pszSetting, &end, 10);
    // "45" gives 45000. "30s" stops at the "s" and an overflowing number is clamped far above
    // 3600, so both take the default.
    if (*end == '\0' && seconds >= 1 && seconds <= 3600) return static_cast<int>(seconds) * 1000;
  }
  return PAGE_TIMEOUT_DEFAULT_S * 1000;
}

}  // namespace joinly
