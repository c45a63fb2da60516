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

// ---- Texts of photos kept upright, kept sub-folders and quillmon-batch's messages (200-249) ----
constexpr int IDS_ROTATE_UPRIGHT_JA = 200;
constexpr int IDS_ROTATE_UPRIGHT_EN = 201;
constexpr int IDS_UPRIGHT_TEXT_JA = 202;
constexpr int IDS_UPRIGHT_TEXT_EN = 203;
constexpr int IDS_KEEP_FOLDERS_JA = 204;
constexpr int IDS_KEEP_FOLDERS_EN = 205;
constexpr int IDS_BATCH_CANNOT_READ_SETTINGS_JA = 206;
constexpr int IDS_BATCH_CANNOT_READ_SETTINGS_EN = 207;
constexpr int IDS_BATCH_NEEDS_VALUE_JA = 208;
constexpr int IDS_BATCH_NEEDS_VALUE_EN = 209;
constexpr int IDS_BATCH_BAD_VALUE_JA = 210;
constexpr int IDS_BATCH_BAD_VALUE_EN = 211;
constexpr int IDS_BATCH_UNKNOWN_OPTION_JA = 212;
constexpr int IDS_BATCH_UNKNOWN_OPTION_EN = 213;
constexpr int IDS_BATCH_LIMIT_OR_QUALITY_JA = 214;
constexpr int IDS_BATCH_LIMIT_OR_QUALITY_EN = 215;
constexpr int IDS_BATCH_SETTINGS_SIZE_JA = 216;
constexpr int IDS_BATCH_SETTINGS_SIZE_EN = 217;
constexpr int IDS_BATCH_SETTINGS_QUALITY_JA = 218;
constexpr int IDS_BATCH_SETTINGS_QUALITY_EN = 219;
constexpr int IDS_BATCH_NO_OUTPUT_JA = 220;
constexpr int IDS_BATCH_NO_OUTPUT_EN = 221;
constexpr int IDS_BATCH_NO_INPUTS_JA = 222;
constexpr int IDS_BATCH_NO_INPUTS_EN = 223;
constexpr int IDS_BATCH_CANNOT_MAKE_OUTPUT_JA = 224;
constexpr int IDS_BATCH_CANNOT_MAKE_OUTPUT_EN = 225;
constexpr int IDS_BATCH_OUTPUT_NOT_FOLDER_JA = 226;
constexpr int IDS_BATCH_OUTPUT_NOT_FOLDER_EN = 227;
constexpr int IDS_BATCH_CANNOT_WRITE_OUTPUT_JA = 228;
constexpr int IDS_BATCH_CANNOT_WRITE_OUTPUT_EN = 229;
constexpr int IDS_BATCH_FAILED_INPUT_JA = 230;
constexpr int IDS_BATCH_FAILED_INPUT_EN = 231;
constexpr int IDS_BATCH_NO_PHOTO_JA = 232;
constexpr int IDS_BATCH_NO_PHOTO_EN = 233;
constexpr int IDS_BATCH_SKIPPED_JA = 234;
constexpr int IDS_BATCH_SKIPPED_EN = 235;
constexpr int IDS_BATCH_FAILED_JA = 236;
constexpr int IDS_BATCH_FAILED_EN = 237;
constexpr int IDS_BATCH_VERBOSE_JA = 238;
constexpr int IDS_BATCH_VERBOSE_EN = 239;
constexpr int IDS_BATCH_SUMMARY_JA = 240;
constexpr int IDS_BATCH_SUMMARY_EN = 241;
constexpr int IDS_BATCH_SUMMARY_SKIPPED_JA = 242;
constexpr int IDS_BATCH_SUMMARY_SKIPPED_EN = 243;
constexpr int IDS_BATCH_PROGRESS_JA = 244;
constexpr int IDS_BATCH_PROGRESS_EN = 245;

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
