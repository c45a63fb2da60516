/*
 * Checks lookup of strings by number in a table and printf-style formatting of long and non-ASCII
 * texts.
 */
#include "resource.h"

#include <gtest/gtest.h>

#include <string>

#include "strformat.h"

namespace {

TEST(StringTable, FindsByNumberAndAnswersEmptyForUnknown) {
  const platform::StringEntry entries[] = {{100, "a"}, {150, "b"}, {2000, "c"}};
  const platform::StringTable table = {entries, 3};
  EXPECT_STREQ(platform::FindString(table, 100), "a");
  EXPECT_STREQ(platform::FindString(table, 2000), "c");
  // 149 lies between two entries and 3000 past the last, so returning the nearest entry would
  // fail.
  EXPECT_STREQ(platform::FindString(table, 149), "");
  EXPECT_STREQ(platform::FindString(table, 3000), "");
  EXPECT_STREQ(platform::FindString({nullptr, 0}, 1), "");
}

TEST(FormatResString, FormatsTextsLongerThanAnyFixedBuffer) {
  std::string longText(5000, 'x');
  std::string out = platform::FormatResString("%s|%d|%X", longText.c_str(), -7, 0xABCu);
  // The result is 5007 characters: 5000 from the string and 7 after it.
  EXPECT_EQ(out, longText + "|-7|ABC");
  EXPECT_EQ(platform::FormatResString("横：%d、縦：%d", 640, 480), "横：640、縦：480");
}

}  // namespace
