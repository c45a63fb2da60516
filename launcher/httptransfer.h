// Fetching one address of the web host into memory (with libcurl).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Asks the user for a user name and password for the address (the credential
// dialog). True when the user gave them and wants the request sent again.
using CredentialPrompt =
    std::function<bool(const std::string& strUrl, std::string& strUser, std::string& strPassword)>;

struct HttpTransferOptions {
  // Largest body accepted; a longer one fails the transfer.
  size_t cbMaxBody = 64 * 1024;
  // Seconds to wait for a connection, and the time a transfer may stay below
  // nLowSpeedBytes per second before it is given up as stalled.
  long nConnectTimeout = 15;
  long nLowSpeedTime = 30;
  long nLowSpeedBytes = 512;
  // Upper bound on the whole transfer in seconds, all its requests together
  // (redirects, the retry with credentials, the manual step) but not the time
  // the credential dialog is open (0: none).
  long nTotalTimeout = 0;
  // Certificates trusted for https instead of the system's (tests).
  std::string strCaFile;
  // Shown on status 401 over https; none means the transfer fails there.
  CredentialPrompt promptCredentials;
};

// Redirects the HTTP layer follows by itself on the first request; a further
// redirect reaches the transfer's own one-step rule.
constexpr long HTTP_MAX_AUTO_REDIRECTS = 5;
// The body is read in blocks of this size.
constexpr size_t HTTP_BODY_STEP = 65536;

// POSTs an empty body to the address with the launcher's header lines and
// reads the answer's body whatever its status (an error page is a body too).
// True when no step failed; body then holds the bytes (empty when none came).
// Fails on a bad address, a network error, a body over the cap, a stall, the
// time bound, a 401 over plain http (no credential is ever sent without TLS)
// or refused over https, or a redirect that may not be followed (only http
// and https are spoken; a manual redirect goes to plain http only). Nothing
// is shown or logged.
bool HttpTransfer(const std::string& strUrl, std::vector<unsigned char>& body,
                  const HttpTransferOptions& options = HttpTransferOptions());
