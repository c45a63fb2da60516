/*
 * Checks the message for files that could not be added: it is empty without entries, names each
 * file with its reason up to a limit, counts the rest, and comes in English and Japanese. A real
 * failed load then supplies the reason.
 */
#include "skipped.h"

#include <gtest/gtest.h>

#include <string>

#include "img.h"
#include "tempdir.h"

namespace {

TEST(SkippedFiles, OneMessageWithTheCountTheFirstNamesAndWhy) {
  CSkippedFiles skipped;
  EXPECT_EQ(skipped.FormatMessage(1033), "");
  skipped.Add("/photos/IMG_1.HEIC", LOAD_BROKEN);
  EXPECT_EQ(skipped.FormatMessage(1033),
            "1 file could not be added:\nIMG_1.HEIC: damaged, or of a kind not supported");
  skipped.Add("/photos/notes.jpg", LOAD_NOT_A_PICTURE);
  skipped.Add("/photos/huge.png", LOAD_TOO_LARGE);
  skipped.Add("/gone.jpg", LOAD_CANNOT_OPEN);
  // The limit of 2 shortens the names and not the count: four entries give two names and "and 2
  // more".
  EXPECT_EQ(skipped.FormatMessage(1033, 2),
            "4 files could not be added:\nIMG_1.HEIC: damaged, or of a kind not supported\n"
            "notes.jpg: not a picture\nand 2 more");
  EXPECT_EQ(skipped.FormatMessage(1041, 3),
            "4 個のファイルを追加できませんでした。\nIMG_1.HEIC：壊れているか、対応していない種類です\n"
            "notes.jpg：画像ではありません\nhuge.png：大きすぎて読み込めません\nほか 1 個");
  skipped.Clear();
  EXPECT_TRUE(skipped.IsEmpty());
}

TEST(SkippedFiles, TheKindComesFromTheFailedLoad) {
  TempDir dir;
  dir.WriteFile("text.png", "no picture");
  CImg img;
  CSize size(96, 96);
  // The content decides, not the .png extension; the load must fail before its error kind is read
  // from img.
  ASSERT_EQ(img.LoadFile(dir / "text.png", size, true), -1);
  CSkippedFiles skipped;
  skipped.Add(dir / "text.png", img.GetLastErrorKind());
  EXPECT_EQ(skipped.FormatMessage(1033), "1 file could not be added:\ntext.png: not a picture");
}

}  // namespace
