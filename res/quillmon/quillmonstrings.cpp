/*
 * Turns a number into one of the resizer's texts, in Japanese or English. A constant table of
 * numbers and texts is wrapped together with its length and searched by LoadString; LoadLangString
 * first picks one of two numbers by language and then goes the same way. Both languages share the
 * one table, so the number alone decides which language comes out. Texts holding %s or %d are
 * returned as they stand, for the caller to fill in.
 */
#include "quillmonstrings.h"

#include "resource.h"

namespace quillmon {

namespace {

// Sorted by number.
const platform::StringEntry kStrings[] = {
    {128, "スナップフィット"},
    {129, "画像をドラッグアンドドロップで追加してから、この操作を行ってください。"},
    {130, "縦および横のサイズは、16から4096の間で指定してください。"},
    {131, "It is necessary to make width and height between from 16pixel to 4096pixel."},
    {132, "画像が選択されていません。\n画像をクリックして選択してください。"},
    {133, "本当に操作対象から外しますか？"},
    {136, "中止しますか？"},
    {137, "処理が完了しました。"},
    {138, "終了しますか？"},
    {139, "JPEGファイルをドラッグアンドドロップで\n追加してください。"},
    {140, "縮小の設定をしてください。"},
    {141, "ファイルサイズは、1KB～8192KBまでの間で指定してください。"},
    {142, "切り抜いた画像を保存するフォルダを選択してください。\n保存時に重複するファイル名の物がある場合、自動的にリネームして保存します。"},
    {143, "Brindlecove Snapfit"},
    {144, "The process has been completed."},
    {145, "You can do this operation after you add jmages."},
    {146, "No images are selected."},
    {147, "Are you sure to delete?"},
    {148, "Are you sure to abort?"},
    {149, "Are you sure to exit?"},
    {150, "縦横比を維持し、%s の長方形に %s するようにリサイズ"},
    {151, "%s の長方形に画像を変形させる"},
    {152, "横：%d、縦：%d"},
    {153, "リサイズ後のファイルサイズが %d KB以下になるように調整"},
    {154, "リサイズ後にJPEGを再圧縮するときのクオリティは %d"},
    {155, "%s の画像は %s に90度回転"},
    {156, "横長"},
    {157, "縦長"},
    {158, "時計回り"},
    {159, "反時計回り"},
    {160, "counter clockwise"},
    {161, "補間方法は %s"},
    {162, "補間はしない"},
    {163, "バイキュービック"},
    {164, "バイリニア"},
    {165, "ニアレストネイバー"},
    {166, "内接"},
    {167, "外接"},
    {168, "Resize %s to rectangle %s with retaining aspect ratio."},
    {169, "inscribing"},
    {170, "outscribing"},
    {171, "Image %s is rotated 90 degree %s"},
    {172, "clockwise"},
    {173, "Interpolation mode is %s."},
    {174, "No interpolation."},
    {175, "bi-qubic"},
    {176, "bi-linear"},
    {177, "nearest-neighbour"},
    {178, "Fit to rectangle %s."},
    {179, "width: %d, height: %d"},
    {180, "Limitation of file size is %d."},
    {181, "Quality of Jpeg compression is %d."},
    {182, "landscape"},
    {183, "portrait"},
    {184, "Drag-and-drop Jpeg files"},
    {185, "Select folder in which you want to save resized images."},
    {186, "No resize settings."},
    {187, "It is necessary to make file size between from 1KB to 8192KB."},
    {190, "%d 個のファイルを保存できませんでした。"},
    {191, "%d file(s) could not be saved."},
    {57344, "スナップフィット"},
    {57346, "Brindlecove Snapfit"},
};

// The length is taken from the array itself, so a new row needs no second edit; put it at its
// place in the number order.
const platform::StringTable kTable = {kStrings, sizeof kStrings / sizeof kStrings[0]};

}  // namespace

std::string LoadString(int nId) { return platform::FindString(kTable, nId); }

// With 133, 147 and 1041 this loads text 133, and with a language that is not Japanese text 147.
// When the chosen number is not in the table the result is "", without falling back to the other
// language.
std::string LoadLangString(int nJaId, int nEnId, int nLangId) {
  return LoadString(platform::IsJapanese(nLangId) ? nJaId : nEnId);
}

}  // namespace quillmon
