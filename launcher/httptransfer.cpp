#include "httptransfer.h"

#include <curl/curl.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

namespace {

constexpr const char* kSessionAgent = "Brindlecove HttpSession";
constexpr const char* kLocationPrefix = "Location: ";

struct CurlEasyDeleter {
  void operator()(CURL* p) const { curl_easy_cleanup(p); }
};
struct CurlSlistDeleter {
  void operator()(curl_slist* p) const { curl_slist_free_all(p); }
};
struct CurlUrlDeleter {
  void operator()(CURLU* p) const { curl_url_cleanup(p); }
};

using Clock = std::chrono::steady_clock;

// What one request gathers while it runs.
struct Exchange {
  CURL* pCurl = nullptr;
  std::vector<unsigned char>* pBody = nullptr;
  size_t cbMax = 0;
  bool bOverflow = false;
  std::string strHeaders;  // header lines of the latest response, CR LF kept
};

// A large body block is backed by huge pages where the system allows it:
// filling tens of megabytes page by page costs more than the copy itself.
void AdviseHugePages(unsigned char* p, size_t cb) {
  constexpr uintptr_t kHuge = 2u << 20;
  uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(p) + cb) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

size_t OnBody(char* pData, size_t size, size_t count, void* pUser) {
  auto* ex = static_cast<Exchange*>(pUser);
  size_t n = size * count;
  std::vector<unsigned char>& body = *ex->pBody;
  if (n > ex->cbMax - body.size()) {
    ex->bOverflow = true;
    return 0;  // makes libcurl stop with a write error
  }
  size_t need = body.size() + n;
  if (need > body.capacity()) {
    // Sized once from the announced length when it is within the cap, else
    // doubled (never past the cap): growing in fixed steps would copy a body
    // of n bytes about n / 64 KB times.
    size_t want = std::max(need, std::min(ex->cbMax, std::max(2 * body.capacity(), HTTP_BODY_STEP)));
    curl_off_t announced = -1;
    if (body.empty() && curl_easy_getinfo(ex->pCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0 && static_cast<uint64_t>(announced) <= ex->cbMax)
      want = std::max(want, static_cast<size_t>(announced));
    body.reserve(want);
    AdviseHugePages(body.data(), body.capacity());
  }
  // Same element type on both sides, so the bytes go over as one block copy.
  const auto* pBytes = reinterpret_cast<const unsigned char*>(pData);
  body.insert(body.end(), pBytes, pBytes + n);
  return n;
}

size_t OnHeader(char* pData, size_t size, size_t count, void* pUser) {
  auto* ex = static_cast<Exchange*>(pUser);
  size_t n = size * count;
  // Each response (of a redirect, of a 401) starts with its status line; keep
  // only the latest response's lines.
  if (n >= 5 && std::string(pData, 5) == "HTTP/") ex->strHeaders.clear();
  ex->strHeaders.append(pData, n);
  return n;
}

// Splits the address as the URL parser does; false when it cannot.
bool ParseUrl(const std::string& strUrl, std::string& strScheme) {
  std::unique_ptr<CURLU, CurlUrlDeleter> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, strUrl.c_str(), 0) != CURLUE_OK) return false;
  char* scheme = nullptr;
  char* host = nullptr;
  bool ok = curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(url.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK;
  if (ok) strScheme = scheme;
  curl_free(scheme);
  curl_free(host);
  return ok;
}

// The text after the first "Location: " up to its line end; false when the
// headers carry none.
bool FindLocation(const std::string& strHeaders, std::string& strLocation) {
  size_t at = strHeaders.find(kLocationPrefix);
  if (at == std::string::npos) return false;
  at += std::char_traits<char>::length(kLocationPrefix);
  size_t end = strHeaders.find_first_of("\r\n", at);
  strLocation = strHeaders.substr(at, end == std::string::npos ? std::string::npos : end - at);
  return true;
}

bool IsRedirect(long nStatus) { return nStatus == 301 || nStatus == 302 || nStatus == 303; }

}  // namespace

namespace {

bool Transfer(const std::string& strUrl, std::vector<unsigned char>& body,
              const HttpTransferOptions& options) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::string scheme;
  if (!ParseUrl(strUrl, scheme) || (scheme != "http" && scheme != "https")) return false;

  // Each line is sent as given, replacing libcurl's own line of that name;
  // the empty "Content-Type:" removes the form type libcurl would add to a
  // POST, which has no body here.
  std::unique_ptr<curl_slist, CurlSlistDeleter> headers;
  for (const char* line : {"Accept: */*", "User-Agent: Brindlecove Uploader", "Content-Type:"}) {
    curl_slist* grown = curl_slist_append(headers.get(), line);
    if (!grown) return false;
    headers.release();
    headers.reset(grown);
  }

  Exchange ex;
  ex.pBody = &body;
  ex.cbMax = options.cbMaxBody;

  // Declared last so that it is cleaned up first: the handle refers to the
  // header list and the exchange until then.
  std::unique_ptr<CURL, CurlEasyDeleter> curl(curl_easy_init());
  if (!curl) return false;
  CURL* h = curl.get();
  ex.pCurl = h;

  curl_easy_setopt(h, CURLOPT_URL, strUrl.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_USERAGENT, kSessionAgent);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // POST with an explicitly empty body: without POSTFIELDS libcurl would read
  // the body from standard input.
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, 0L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, HTTP_MAX_AUTO_REDIRECTS);
  curl_easy_setopt(h, CURLOPT_BUFFERSIZE, static_cast<long>(HTTP_BODY_STEP));
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.cbMaxBody));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, options.nConnectTimeout);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, options.nLowSpeedTime);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, options.nLowSpeedBytes);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &ex);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &ex);
  if (!options.strCaFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, options.strCaFile.c_str());

  // One deadline for all requests of the transfer (redirects, the retry with
  // credentials, the manual step); the time the credential dialog is open
  // does not count against it.
  const bool bDeadline = options.nTotalTimeout > 0;
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.nTotalTimeout);

  long status = 0;
  // One request: the body of the previous one is dropped, as only the last
  // response's body is the result.
  auto perform = [&](bool bTooManyRedirectsIsAnswer) {
    if (bDeadline) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
    }
    body.clear();
    ex.strHeaders.clear();
    CURLcode rc = curl_easy_perform(h);
    status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // The HTTP layer gave up following: that last redirect reaches the
    // transfer's own rule below.
    if (rc == CURLE_TOO_MANY_REDIRECTS && bTooManyRedirectsIsAnswer) return IsRedirect(status);
    return rc == CURLE_OK;
  };

  if (!perform(true)) return false;

  if (status == 401) {
    // Credentials leave the machine only under TLS. Over plain http every
    // scheme gives the password away to anyone on the path (Basic in the
    // clear, NTLM to offline cracking, Digest to offline guessing), so
    // there the 401 is a failed transfer and the user is not asked.
    long avail = 0;
    curl_easy_getinfo(h, CURLINFO_HTTPAUTH_AVAIL, &avail);
    char* effective = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective);
    std::string current = effective ? effective : strUrl;
    std::string currentScheme;
    if (!ParseUrl(current, currentScheme) || currentScheme != "https" || avail == 0 ||
        !options.promptCredentials)
      return false;
    std::string user, password;
    Clock::time_point asked = Clock::now();
    bool given = options.promptCredentials(current, user, password);
    deadline += Clock::now() - asked;
    if (!given) return false;
    curl_easy_setopt(h, CURLOPT_URL, current.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
    bool sent = perform(true);
    password.assign(password.size(), '\0');
    if (!sent) return false;
  }

  if (IsRedirect(status)) {
    std::string location, newScheme;
    if (!FindLocation(ex.strHeaders, location)) return false;
    if (!ParseUrl(location, newScheme) || newScheme != "http") return false;
    // One manual step to plain http, no credentials, nothing followed after
    // it: whatever answers is the body.
    curl_easy_setopt(h, CURLOPT_URL, location.c_str());
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_USERNAME, static_cast<const char*>(nullptr));
    curl_easy_setopt(h, CURLOPT_PASSWORD, static_cast<const char*>(nullptr));
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    // A redirect that turned the request into a GET does not carry over.
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    if (!perform(false)) return false;
  }
  return !ex.bOverflow;
}

}  // namespace

bool HttpTransfer(const std::string& strUrl, std::vector<unsigned char>& body,
                  const HttpTransferOptions& options) {
  body.clear();
  if (Transfer(strUrl, body, options)) return true;
  // A failed transfer hands nothing over, not even what arrived before.
  body.clear();
  body.shrink_to_fit();
  return false;
}
