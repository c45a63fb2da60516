/*
 * Checks which host texts count as plain, a name with an optional port, and that an environment
 * value failing this check is passed over for a fallback.
 */
#include "webhost.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(WebHost, OnlyPlainHostsAreTakenFromTheEnvironment) {
  struct Case {
    const char* host;
    bool plain;
  } cases[] = {
      {"127.0.0.1:8080", true}, {"www.example.org", true}, {"host-1", true},
      {"", false},              {":80", false},            {"a:", false},
      {"a:123456", false},      {"a/b", false},            {"user@host", false},
      {"a:80:90", false},       {"a b", false},            {"evil.org/x?", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsPlainHost(c.host), c.plain) << c.host;

  // The last argument, 1, overwrites a value already set.
  setenv("SNAPFIT_WEB_HOST", "127.0.0.1:4321", 1);
  EXPECT_EQ(platform::GetWebHost(), "127.0.0.1:4321");
  setenv("SNAPFIT_WEB_HOST", "evil.org/path", 1);
  std::string fallback = platform::GetWebHost();
  EXPECT_NE(fallback, "evil.org/path");
  EXPECT_TRUE(platform::IsPlainHost(fallback));
  unsetenv("SNAPFIT_WEB_HOST");
  // With the variable unset the answer is the same, so a refused value acts like none.
  EXPECT_EQ(platform::GetWebHost(), fallback);
}

}  // namespace
