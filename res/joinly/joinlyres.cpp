/*
 * Looks up Joinly's texts by number and cuts template strings into parts.
 */
#include "joinlyres.h"

#include "resource.h"

namespace joinly {

namespace {

// Sorted by number.
const platform::StringEntry kStrings[] = {
    {IDR_MAINFRAME, "Joinly\n\nJoinly\n\n\nJoinly.Document\nJoinly.Document"},
    {IDS_APP_TITLE, "Joinly"},
};

const platform::StringTable kTable = {kStrings, sizeof kStrings / sizeof kStrings[0]};

}  // namespace

std::string LoadString(int nId) { return platform::FindString(kTable, nId); }

std::string GetTemplateStringPart(const std::string& strTemplate, int nIndex) {
  size_t begin = 0;
  for (int i = 0; i < nIndex; ++i) {
    begin = strTemplate.find('\n', begin);
    if (begin == std::string::npos) return std::string();
    ++begin;
  }
  // Part 2 of IDR_MAINFRAME starts at 8 and takes 14 - 8 characters, "Joinly". For the last part
  // find gives npos, and substr stops at the end.
  return strTemplate.substr(begin, strTemplate.find('\n', begin) - begin);
}

}  // namespace joinly
