// HttpTransfer against the reference web host on 127.0.0.1.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "httptransfer.h"
#include "launchertestsupport.h"
#include "tempdir.h"

namespace {

std::string AsText(const std::vector<unsigned char>& body) {
  return std::string(body.begin(), body.end());
}

// Options whose credential dialog counts its calls and answers ann/s3cret.
HttpTransferOptions AnsweringAnn(int& asked) {
  HttpTransferOptions options;
  options.promptCredentials = [&asked](const std::string&, std::string& user, std::string& pw) {
    ++asked;
    user = "ann";
    pw = "s3cret";
    return true;
  };
  return options;
}

class HttpTransferTest : public ::testing::Test {
 protected:
  TempDir m_dir;
  std::string m_log = m_dir / "requests.log";
  WebHostProcess m_host{{"--log", m_log}};
  std::vector<unsigned char> m_body;
  void SetUp() override { ASSERT_TRUE(m_host.ok()); }
};

TEST_F(HttpTransferTest, PostsAnEmptyBodyWithTheLauncherHeaders) {
  ASSERT_TRUE(HttpTransfer(m_host.url("/test/echo"), m_body));
  std::string echo = AsText(m_body);
  EXPECT_NE(echo.find("method POST\n"), std::string::npos) << echo;
  EXPECT_NE(echo.find("body-length 0\n"), std::string::npos) << echo;
  EXPECT_NE(echo.find("Content-Length: 0\n"), std::string::npos) << echo;
  EXPECT_NE(echo.find("Accept: */*\n"), std::string::npos) << echo;
  EXPECT_NE(echo.find("User-Agent: Brindlecove Uploader\n"), std::string::npos) << echo;
  // The two header lines and what an empty POST needs; no form content type.
  std::set<std::string> names;
  std::istringstream lines(echo);
  for (std::string line; std::getline(lines, line);) {
    size_t colon = line.find(": ");
    if (colon != std::string::npos) names.insert(line.substr(0, colon));
  }
  EXPECT_EQ(names, (std::set<std::string>{"Host", "Accept", "User-Agent", "Content-Length"})) << echo;
}

TEST_F(HttpTransferTest, ReadsBodiesOfAnySizeAndStatus) {
  struct Case {
    const char* name;
    std::string path;
    std::string expected;  // empty: the byte pattern of the given length
    size_t length;
  };
  const Case cases[] = {
      {"empty body, status 200", "/test/bytes?n=0", "", 0},
      {"one byte", "/test/bytes?n=1", "", 1},
      {"exactly one step", "/test/bytes?n=65536", "", 65536},
      {"one byte past a step", "/test/bytes?n=65537", "", 65537},
      {"several steps", "/test/bytes?n=300000", "", 300000},
      {"several steps, no length", "/test/bytes?n=300000&nolength=1", "", 300000},
      {"404 page is a body", "/no/such/page", "<html><head><title>Not Found</title></head></html>", 0},
  };
  HttpTransferOptions options;
  options.cbMaxBody = 1 << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(HttpTransfer(m_host.url(c.path), m_body, options));
    if (!c.expected.empty()) {
      EXPECT_EQ(AsText(m_body), c.expected);
      continue;
    }
    ASSERT_EQ(m_body.size(), c.length);
    for (size_t i = 0; i < m_body.size(); ++i) ASSERT_EQ(m_body[i], i % 251) << "at " << i;
  }
}

TEST_F(HttpTransferTest, RefusesBodiesOverTheCap) {
  HttpTransferOptions options;
  options.cbMaxBody = 8;
  EXPECT_TRUE(HttpTransfer(m_host.url("/test/bytes?n=8"), m_body, options));
  EXPECT_FALSE(HttpTransfer(m_host.url("/test/bytes?n=9"), m_body, options));
  EXPECT_TRUE(m_body.empty());
  // A body without a length that never ends stops at the cap.
  options.cbMaxBody = 1 << 20;
  EXPECT_FALSE(HttpTransfer(m_host.url("/test/endless"), m_body, options));
  EXPECT_TRUE(m_body.empty());
}

TEST_F(HttpTransferTest, GivesUpOnAStalledHost) {
  HttpTransferOptions options;
  options.nLowSpeedTime = 1;
  options.nLowSpeedBytes = 100;
  EXPECT_FALSE(HttpTransfer(m_host.url("/test/stall"), m_body, options));
}

TEST_F(HttpTransferTest, FailsOnBadAddressesAndClosedPorts) {
  for (const std::string& url :
       {std::string("not a url"), std::string("file:///etc/passwd"), std::string("ftp://127.0.0.1/x"),
        std::string("http://127.0.0.1:1/versioninfo.php")}) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(HttpTransfer(url, m_body));
  }
}

TEST_F(HttpTransferTest, FollowsRedirectsOnlyToHttp) {
  std::string bytes = m_host.url("/test/bytes?n=5");
  // Followed by the HTTP layer.
  ASSERT_TRUE(HttpTransfer(m_host.url("/test/redirect?status=302&to=" + bytes), m_body));
  EXPECT_EQ(m_body.size(), 5u);
  ASSERT_TRUE(HttpTransfer(m_host.url("/test/chain?n=2"), m_body));
  EXPECT_EQ(AsText(m_body), "end of chain");
  // Never to another protocol, and not without a Location.
  EXPECT_FALSE(HttpTransfer(m_host.url("/test/redirect?status=302&to=file:///etc/passwd"), m_body));
  EXPECT_FALSE(HttpTransfer(m_host.url("/test/redirect?status=301"), m_body));
}

TEST_F(HttpTransferTest, ManualRedirectGoesOneStepToPlainHttpOnly) {
  // A chain longer than the HTTP layer follows reaches the manual rule.
  const long n = HTTP_MAX_AUTO_REDIRECTS;
  std::string chain = "/test/chain?n=" + std::to_string(n);
  std::string bytes = m_host.url("/test/bytes?n=3");
  ASSERT_TRUE(HttpTransfer(m_host.url(chain + "&final=" + bytes), m_body));
  EXPECT_EQ(m_body.size(), 3u);
  // After the manual step the next redirect's own body is the result.
  std::string longer = "/test/chain?n=" + std::to_string(n + 2);
  ASSERT_TRUE(HttpTransfer(m_host.url(longer), m_body));
  EXPECT_EQ(AsText(m_body), "<html><body>moved</body></html>");
  // The manual step never goes to https, or anywhere but http.
  EXPECT_FALSE(HttpTransfer(m_host.url(chain + "&final=https://" + m_host.host() + "/x"), m_body));
  EXPECT_FALSE(HttpTransfer(m_host.url(chain + "&final=file:///etc/passwd"), m_body));
}

TEST(HttpTransferTls, AsksForCredentialsOn401OverHttpsAndSendsThemAgain) {
  TempDir dir;
  WebHostProcess host({"--tls", "--log", dir / "requests.log"});
  ASSERT_TRUE(host.ok());
  std::vector<unsigned char> body;
  int asked = 0;
  HttpTransferOptions options = AnsweringAnn(asked);
  options.strCaFile = TLS_CERT;
  for (const char* scheme : {"digest", "basic"}) {
    SCOPED_TRACE(scheme);
    asked = 0;
    std::string url = host.url(std::string("/test/auth?scheme=") + scheme + "&user=ann&pass=s3cret");
    ASSERT_TRUE(HttpTransfer(url, body, options));
    EXPECT_EQ(AsText(body), "welcome");
    EXPECT_EQ(asked, 1);
  }

  // Cancelled, or no dialog at all: the transfer fails.
  std::string digest = host.url("/test/auth?scheme=digest&user=ann&pass=s3cret");
  HttpTransferOptions cancelled = options;
  cancelled.promptCredentials = [&](const std::string&, std::string&, std::string&) { return false; };
  EXPECT_FALSE(HttpTransfer(digest, body, cancelled));
  cancelled.promptCredentials = nullptr;
  EXPECT_FALSE(HttpTransfer(digest, body, cancelled));
  // Only the test's own certificate makes the host trusted.
  options.strCaFile.clear();
  EXPECT_FALSE(HttpTransfer(host.url("/test/bytes?n=1"), body, options));
}

TEST_F(HttpTransferTest, NoCredentialLeavesOverPlainHttpInAnyScheme) {
  // NTLM answers give the password away to offline cracking, Digest to
  // offline guessing, Basic outright: over http a 401 is a failed transfer.
  for (const char* scheme : {"basic", "digest", "ntlm", "negotiate", "all"}) {
    SCOPED_TRACE(scheme);
    int asked = 0;
    HttpTransferOptions options = AnsweringAnn(asked);
    std::string url = m_host.url(std::string("/test/auth?scheme=") + scheme + "&user=ann&pass=s3cret");
    EXPECT_FALSE(HttpTransfer(url, m_body, options));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(m_body.empty());
  }
  // The host never saw an Authorization line.
  for (const std::string& line : ReadLines(m_log)) EXPECT_NE(line.find("auth=no"), std::string::npos) << line;
}

TEST_F(HttpTransferTest, OneDeadlineBoundsRedirectsAndTheManualStep) {
  // Each step well inside the bound, all of them together past it: the
  // automatic redirects take 6 x 0.5 s, the manual step another 2 s.
  HttpTransferOptions options;
  options.nTotalTimeout = 4;
  // The final address as one query value.
  std::string slowEnd = m_host.url("/test/bytes%3Fn=3%26delay=2");
  std::string chain = "/test/chain?n=" + std::to_string(HTTP_MAX_AUTO_REDIRECTS) + "&delay=0.5&final=";
  EXPECT_FALSE(HttpTransfer(m_host.url(chain + slowEnd), m_body, options));
  EXPECT_TRUE(m_body.empty());
  // The same chain within a wider bound arrives.
  options.nTotalTimeout = 30;
  ASSERT_TRUE(HttpTransfer(m_host.url(chain + slowEnd), m_body, options));
  EXPECT_EQ(m_body.size(), 3u);
}

TEST(HttpTransferTls, OneDeadlineBoundsTheRetryWithCredentials) {
  // Every answer takes 1.2 s: the 401, then in the retry the challenge and
  // the welcome; each request alone fits the 3 s bound, all three do not.
  // The time the user spends in the dialog does not count.
  WebHostProcess host({"--tls"});
  ASSERT_TRUE(host.ok());
  std::vector<unsigned char> body;
  int asked = 0;
  HttpTransferOptions options = AnsweringAnn(asked);
  options.strCaFile = TLS_CERT;
  options.nTotalTimeout = 3;
  std::string url = host.url("/test/auth?scheme=digest&user=ann&pass=s3cret&delay=1.2");
  EXPECT_FALSE(HttpTransfer(url, body, options));
  EXPECT_EQ(asked, 1);
}

}  // namespace
