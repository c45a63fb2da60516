// The resizer's string table: texts by number, Japanese and English numbers
// side by side as the program uses them.
#pragma once

#include <string>

#include "lang.h"

namespace quillmon {

// The texts the program names, each in Japanese (_JA) and English (_EN).
// Messages and questions of the main view and its dialogs.
constexpr int IDS_ADD_IMAGES_FIRST_JA = 129;
// Up to 187 there is no fixed distance between the two languages: here the English number is 16
// above the Japanese one, for the size range below it is 1 above. Neither can be worked out from
// the other, so LoadLangString needs both.
constexpr int IDS_ADD_IMAGES_FIRST_EN = 145;
constexpr int IDS_SIZE_RANGE_JA = 130;
// Both texts spell out 16 to 4096 pixels, the bounds quillmon-batch enforces for --size; a change
// of the limits has to reach the texts too.
constexpr int IDS_SIZE_RANGE_EN = 131;
constexpr int IDS_NO_SELECTION_JA = 132;
// The Japanese text has two lines and also asks for a click on a picture; the English one is a
// single line.
constexpr int IDS_NO_SELECTION_EN = 146;
constexpr int IDS_CONFIRM_DELETE_JA = 133;
// The Japanese text asks about taking pictures out of the operation, not about deleting files.
constexpr int IDS_CONFIRM_DELETE_EN = 147;
constexpr int IDS_CONFIRM_ABORT_JA = 136;
constexpr int IDS_CONFIRM_ABORT_EN = 148;
constexpr int IDS_COMPLETED_JA = 137;
constexpr int IDS_COMPLETED_EN = 144;
constexpr int IDS_CONFIRM_EXIT_JA = 138;
constexpr int IDS_CONFIRM_EXIT_EN = 149;
constexpr int IDS_DROP_HINT_JA = 139;
// The Japanese hint holds a '\n' and the English one does not, so whatever draws it has to cope
// with two lines.
constexpr int IDS_DROP_HINT_EN = 184;
constexpr int IDS_NO_SETTINGS_JA = 140;
constexpr int IDS_NO_SETTINGS_EN = 186;
constexpr int IDS_FILE_SIZE_RANGE_JA = 141;
// Both texts spell out 1 to 8192 KB, the range quillmon-batch accepts for --max-kb.
constexpr int IDS_FILE_SIZE_RANGE_EN = 187;
constexpr int IDS_CHOOSE_OUTPUT_FOLDER_JA = 142;
// Only the Japanese text adds that a file whose name is taken is saved under a new name.
constexpr int IDS_CHOOSE_OUTPUT_FOLDER_EN = 185;
// The program's title.
constexpr int IDS_APP_TITLE_JA = 57344;
constexpr int IDS_APP_TITLE_EN = 57346;
// The settings text of the main view's panel.
constexpr int IDS_FIT_KEEPING_ASPECT_JA = 150;
// The two %s change places between the languages: Japanese takes the rectangle first and the
// inscribing or outscribing word second, English the word first and the rectangle second. The
// arguments must be ordered by language.
constexpr int IDS_FIT_KEEPING_ASPECT_EN = 168;
constexpr int IDS_FIT_STRETCHED_JA = 151;
// One %s in both languages, the rectangle.
constexpr int IDS_FIT_STRETCHED_EN = 178;
constexpr int IDS_WIDTH_HEIGHT_JA = 152;
// Two %d in both languages, the width before the height: 320 and 240 give "width: 320, height:
// 240".
constexpr int IDS_WIDTH_HEIGHT_EN = 179;
constexpr int IDS_FILE_SIZE_LIMIT_JA = 153;
// One %d in both languages, but only the Japanese text writes KB after the number.
constexpr int IDS_FILE_SIZE_LIMIT_EN = 180;
constexpr int IDS_QUALITY_JA = 154;
constexpr int IDS_QUALITY_EN = 181;
constexpr int IDS_ROTATED_JA = 155;
// Both languages take the orientation first and the direction second, as in "Image landscape is
// rotated 90 degree clockwise".
constexpr int IDS_ROTATED_EN = 171;
constexpr int IDS_LANDSCAPE_JA = 156;
constexpr int IDS_LANDSCAPE_EN = 182;
constexpr int IDS_PORTRAIT_JA = 157;
constexpr int IDS_PORTRAIT_EN = 183;
constexpr int IDS_CLOCKWISE_JA = 158;
constexpr int IDS_CLOCKWISE_EN = 172;
constexpr int IDS_COUNTER_CLOCKWISE_JA = 159;
// Directly after its Japanese number, while the English for clockwise is far off at 172.
constexpr int IDS_COUNTER_CLOCKWISE_EN = 160;
constexpr int IDS_INTERPOLATION_JA = 161;
// One %s in both languages, for the name of the method, such as "bi-linear".
constexpr int IDS_INTERPOLATION_EN = 173;
constexpr int IDS_NO_INTERPOLATION_JA = 162;
// A statement of its own, with its own full stop in English, so it does not fit into the %s of the
// interpolation text.
constexpr int IDS_NO_INTERPOLATION_EN = 174;
constexpr int IDS_BICUBIC_JA = 163;
constexpr int IDS_BICUBIC_EN = 175;
constexpr int IDS_BILINEAR_JA = 164;
constexpr int IDS_BILINEAR_EN = 176;
constexpr int IDS_NEAREST_NEIGHBOUR_JA = 165;
constexpr int IDS_NEAREST_NEIGHBOUR_EN = 177;
constexpr int IDS_INSCRIBING_JA = 166;
// This and the outscribing word fill the second %s of the Japanese aspect-keeping text, but the
// first %s of the English one.
constexpr int IDS_INSCRIBING_EN = 169;
constexpr int IDS_OUTSCRIBING_JA = 167;
constexpr int IDS_OUTSCRIBING_EN = 170;

// The text with that number (UTF-8), or "" when the table has none.
std::string LoadString(int nId);

// nJaId's text when nLangId is Japanese (1041), else nEnId's.
std::string LoadLangString(int nJaId, int nEnId,
                           int nLangId = platform::GetSystemDefaultLangID());

}  // namespace quillmon

// ---- Texts of photos kept upright, kept sub-folders and quillmon-batch's messages (200-249) ----
constexpr int IDS_ROTATE_UPRIGHT_JA = 200;
// From 200 on the English number is the Japanese one plus 1, so Japanese is even and English odd.
// These names stand at global scope, not in quillmon.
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
// In the range up to 249 the pairs 246/247 and 248/249 are still free.
constexpr int IDS_BATCH_PROGRESS_EN = 245;

// ---- Texts of the list's menu and keys, the progress window's count and
// Stop button, the end of a run, and the settings text's photo information
// and "only shrink" (250-299) ----
namespace quillmon {
constexpr int IDS_INFO_BASIC_JA = 250;
// Paired as in the 200 range, even for Japanese and odd for English, but declared inside quillmon.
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
// Up to 299 there is room for six more pairs, starting with 288/289.
constexpr int IDS_PROGRESS_TITLE_EN = 287;
}  // namespace quillmon
