/*
 * Checks how locale settings become a language id: 1041 for Japanese, 1033 for the other cases
 * tried. The first test passes the values in directly; the second compares the running process's
 * own answer with an id taken from the environment.
 */
#include "lang.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A null pointer stands for a variable that is not set, "" for one that is set but empty.
struct LocaleCase {
  const char* name;
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  int expected;
};

TEST(LanguageIdFromLocale, FirstSetVariableDecides) {
  const LocaleCase cases[] = {
      {"ja with territory and charset", "ja_JP.UTF-8", nullptr, nullptr, 1041},
      {"bare ja", "ja", nullptr, nullptr, 1041},
      {"ja with modifier", nullptr, nullptr, "ja@dict", 1041},
      {"english", "en_US.UTF-8", nullptr, nullptr, 1033},
      {"C locale", "C", nullptr, "ja_JP.UTF-8", 1033},
      {"LC_MESSAGES before LANG", nullptr, "ja_JP.eucJP", "en_GB", 1041},
      {"empty LC_ALL counts as unset", "", "", "ja_JP.UTF-8", 1041},
      {"LC_ALL wins", "de_DE", "ja_JP", "ja_JP", 1033},
      {"jav is not ja", "jav_ID", nullptr, nullptr, 1033},
      {"nothing set", nullptr, nullptr, nullptr, 1033},
  };
  for (const LocaleCase& c : cases)
    EXPECT_EQ(platform::LanguageIdFromLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
        << c.name;
}

// Registered once per locale by CMake, with the expected id in the environment.
TEST(SystemLanguage, FollowsTheLocaleOfTheProcess) {
  const char* expected = std::getenv("SNAPFIT_EXPECT_LANGID");
  // Without an expected id there is nothing to compare, so a direct run skips instead of failing.
  if (!expected) GTEST_SKIP() << "run through CTest with SNAPFIT_EXPECT_LANGID";
  EXPECT_EQ(platform::GetSystemDefaultLangID(), std::atoi(expected));
}

}  // namespace
