/*
 * Checks, mostly row by row from tables, the helpers that turn a command line into a sign-up page
 * address, decide which addresses and responses a window may show, and read the page timeout and
 * string resources. The helpers are called directly, with no window or network. Rows use EXPECT,
 * so one failing row is reported and the remaining rows still run.
 */
#include "pageurl.h"

#include <gtest/gtest.h>

#include "joinlyres.h"
#include "lang.h"

namespace {

// Exactly two entries are needed, the program name and one argument. The argument's first
// character goes whatever it is, so "quillmon" becomes "uillmon". A character is a whole UTF-8
// sequence, and a byte that cannot start one, such as 0xFF, counts as a character by itself.
TEST(ProductArgument, ExactlyOneArgumentLosesItsFirstCharacter) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    const char* product;
  } cases[] = {
      {{"joinly", "/quillmon"}, true, "quillmon"},
      {{"joinly", "quillmon"}, true, "uillmon"},
      {{"joinly", "/"}, true, ""},
      {{"joinly", ""}, true, ""},
      {{"joinly", "éxyz"}, true, "xyz"},           // one two-byte character
      {{"joinly", "クquillmon"}, true, "quillmon"},  // one three-byte character
      {{"joinly", "\xFFquillmon"}, true, "quillmon"},
      {{"joinly"}, false, "unchanged"},
      {{"joinly", "/quillmon", "/quillmon"}, false, "unchanged"},
      {{}, false, "unchanged"},
  };
  for (const Case& c : cases) {
    // Starting from a marker text shows that a refused command line leaves the output untouched,
    // while "/" really sets it to empty.
    std::string product = "unchanged";
    EXPECT_EQ(joinly::GetProductArgument(c.args, product), c.ok) << c.args.size();
    EXPECT_EQ(product, c.product);
  }
}

// Only the Japanese row lacks the "_e" suffix; language 1031, neither Japanese nor English, gets
// it too. The percent sign is itself encoded, so a product that already holds "%20" ends up with
// "%2520" and is not decoded by accident.
TEST(SignupUrl, HostProductAndLanguageSuffix) {
  struct Case {
    const char* product;
    int lang;
    const char* url;
  } cases[] = {
      {"quillmon", platform::LANGID_JAPANESE, "http://h:8/joinly/joinly_quillmon.html"},
      {"quillmon", platform::LANGID_ENGLISH, "http://h:8/joinly/joinly_quillmon_e.html"},
      {"quillmon", 1031, "http://h:8/joinly/joinly_quillmon_e.html"},
      {"", platform::LANGID_ENGLISH, "http://h:8/joinly/joinly__e.html"},
      {"a-b.c_d~", platform::LANGID_JAPANESE, "http://h:8/joinly/joinly_a-b.c_d~.html"},
      // Nothing in the argument can leave the path segment or name a host.
      {"@evil.example/x", platform::LANGID_JAPANESE,
       "http://h:8/joinly/joinly_%40evil.example%2Fx.html"},
      {"../../etc?q=1#f", platform::LANGID_ENGLISH,
       "http://h:8/joinly/joinly_..%2F..%2Fetc%3Fq%3D1%23f_e.html"},
      {"a b%20ク", platform::LANGID_ENGLISH, "http://h:8/joinly/joinly_a%20b%2520%E3%82%AF_e.html"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(joinly::MakeSignupUrl("h:8", c.product, c.lang), c.url) << c.product;
  }
}

// The scheme must match as a whole but in either case: "HTTPS:" passes and "httpx:" does not. For
// "about:" the rest counts too, so "about:config" is refused.
TEST(Navigation, OnlyWebPagesAndEmptyFrames) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"http://127.0.0.1:8/joinly/joinly_quillmon.html", true},
      {"https://example.org/", true},
      {"HTTPS://example.org/", true},
      {"about:blank", true},
      {"about:srcdoc", true},
      {"file:///etc/passwd", false},
      {"data:text/html,<title>x</title>", false},
      {"blob:http://127.0.0.1:8/0b5e", false},
      {"javascript:alert(1)", false},
      {"about:config", false},
      {"ftp://example.org/", false},
      {"httpx://example.org/", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(joinly::IsNavigationAllowed(c.url), c.allowed) << c.url;
}

// The type before the semicolon decides, without regard to case or leading blanks. An empty value
// counts as inline.
TEST(JoinlyPage, OnlyInlineResponsesAreShown) {
  const std::pair<const char*, bool> cases[] = {
      {"", true},
      {"inline", true},
      {" Inline; filename=page.html", true},
      {"attachment", false},
      {"ATTACHMENT; filename=\"victim.txt\"", false},
      {"attachment;filename=a/b.txt", false},
      {"form-data; name=x", false},  // unknown types count as attachments
      {"inlinex", false},
  };
  for (const auto& [value, inlined] : cases) EXPECT_EQ(joinly::IsInlineDisposition(value), inlined) << value;
  EXPECT_FALSE(joinly::IsErrorStatus(200));
  EXPECT_FALSE(joinly::IsErrorStatus(304));
  EXPECT_TRUE(joinly::IsErrorStatus(404));
  EXPECT_TRUE(joinly::IsErrorStatus(500));
}

// 3600 seconds is still accepted, while 0 and 3601 fall back to the default instead of being moved
// to the nearest limit. A leading blank is tolerated, a trailing unit is not.
TEST(JoinlyPage, TimeOutSetting) {
  const int def = joinly::PAGE_TIMEOUT_DEFAULT_S * 1000;
  const std::pair<const char*, int> cases[] = {
      {nullptr, def}, {"", def}, {"2", 2000}, {"3600", 3600000}, {"0", def},
      {"-1", def},    {"3601", def}, {"2s", def}, {" 2", 2000},
  };
  for (const auto& [setting, ms] : cases) EXPECT_EQ(joinly::GetPageTimeoutMs(setting), ms) << (setting ? setting : "(none)");
}

TEST(JoinlyStrings, TitleAndDocumentTemplate) {
  EXPECT_EQ(joinly::LoadString(joinly::IDS_APP_TITLE), "Joinly");
  // Empty parts keep their position: part 1 is empty, yet part 5 still finds its text.
  const std::string tmpl = joinly::LoadString(joinly::IDR_MAINFRAME);
  EXPECT_EQ(joinly::GetTemplateStringPart(tmpl, 0), "Joinly");
  EXPECT_EQ(joinly::GetTemplateStringPart(tmpl, 1), "");
  EXPECT_EQ(joinly::GetTemplateStringPart(tmpl, 5), "Joinly.Document");
  EXPECT_EQ(joinly::GetTemplateStringPart(tmpl, 6), "Joinly.Document");
  EXPECT_EQ(joinly::GetTemplateStringPart(tmpl, 7), "");
}

}  // namespace
