// The resizer's string table: texts by number, Japanese and English numbers
// side by side as the program uses them.
#pragma once

#include <string>

#include "lang.h"

namespace quillmon {

// The text with that number (UTF-8), or "" when the table has none.
std::string LoadString(int nId);

// nJaId's text when nLangId is Japanese (1041), else nEnId's.
std::string LoadLangString(int nJaId, int nEnId,
                           int nLangId = platform::GetSystemDefaultLangID());

}  // namespace quillmon

// ---- Texts of the list's menu and keys, the progress window's count and
// Stop button, the end of a run, and the settings text's photo information
// and "only shrink" (250-299) ----
namespace quillmon {
constexpr int IDS_INFO_BASIC_JA = 250;
constexpr int IDS_INFO_BASIC_EN = 251;
constexpr int IDS_INFO_ALL_JA = 252;
constexpr int IDS_INFO_ALL_EN = 253;
constexpr int IDS_INFO_NONE_JA = 254;
constexpr int IDS_INFO_NONE_EN = 255;
constexpr int IDS_ONLY_SHRINK_JA = 256;
constexpr int IDS_ONLY_SHRINK_EN = 257;
constexpr int IDS_ADD_PHOTOS_JA = 258;
constexpr int IDS_ADD_PHOTOS_EN = 259;
constexpr int IDS_ADD_FOLDER_JA = 260;
constexpr int IDS_ADD_FOLDER_EN = 261;
constexpr int IDS_REMOVE_JA = 262;
constexpr int IDS_REMOVE_EN = 263;
constexpr int IDS_SELECT_ALL_JA = 264;
constexpr int IDS_SELECT_ALL_EN = 265;
constexpr int IDS_OPEN_FOLDER_JA = 266;
constexpr int IDS_OPEN_FOLDER_EN = 267;
constexpr int IDS_PICTURE_FILTER_JA = 268;
constexpr int IDS_PICTURE_FILTER_EN = 269;
constexpr int IDS_CHOOSE_PHOTOS_JA = 270;
constexpr int IDS_CHOOSE_PHOTOS_EN = 271;
constexpr int IDS_CHOOSE_FOLDER_JA = 272;
constexpr int IDS_CHOOSE_FOLDER_EN = 273;
constexpr int IDS_STOP_JA = 274;
constexpr int IDS_STOP_EN = 275;
constexpr int IDS_SECONDS_LEFT_JA = 276;
constexpr int IDS_SECONDS_LEFT_EN = 277;
constexpr int IDS_MINUTES_LEFT_JA = 278;
constexpr int IDS_MINUTES_LEFT_EN = 279;
constexpr int IDS_STOPPED_AT_JA = 280;
constexpr int IDS_STOPPED_AT_EN = 281;
constexpr int IDS_RUN_COUNTS_JA = 282;
constexpr int IDS_RUN_COUNTS_EN = 283;
constexpr int IDS_OPEN_OUTPUT_JA = 284;
constexpr int IDS_OPEN_OUTPUT_EN = 285;
constexpr int IDS_PROGRESS_TITLE_JA = 286;
constexpr int IDS_PROGRESS_TITLE_EN = 287;
}  // namespace quillmon
