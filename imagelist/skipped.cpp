/*
 * Gathers the files that failed to load and words one message about them in Japanese or English.
 * Only the name and the failure kind are kept, so the reason is put into words when the message is
 * built, in the language asked for then.
 */
#include "skipped.h"

#include "img.h"
#include "pathfuncs.h"

namespace {

constexpr int kJapanese = 1041;

}  // namespace

std::string DescribeLoadFailure(int nKind, int nLangId) {
  const bool ja = nLangId == kJapanese;
  switch (nKind) {
    case LOAD_CANNOT_OPEN: return ja ? "開けません" : "cannot be opened";
    case LOAD_NOT_A_PICTURE: return ja ? "画像ではありません" : "not a picture";
    case LOAD_TOO_LARGE:
      return ja ? "大きすぎて読み込めません" : "too large to read within the memory allowed";
    // Also takes any kind without a case of its own, so the text is never empty.
    default: return ja ? "壊れているか、対応していない種類です" : "damaged, or of a kind not supported";
  }
}

void CSkippedFiles::Add(const std::string& strPath, int nKind) {
  m_files.push_back(Entry{GetPathFileName(strPath), nKind});
}

std::string CSkippedFiles::FormatMessage(int nLangId, size_t nMaxNames) const {
  if (m_files.empty()) return std::string();
  const bool ja = nLangId == kJapanese;
  const std::string count = std::to_string(m_files.size());
  std::string text = ja ? count + " 個のファイルを追加できませんでした。"
                        : (m_files.size() == 1 ? "1 file could not be added:"
                                               : count + " files could not be added:");
  // With 7 files and a limit of 5, five are named and the last line says 2 more.
  const size_t shown = m_files.size() < nMaxNames ? m_files.size() : nMaxNames;
  for (size_t i = 0; i < shown; ++i)
    text += "\n" + m_files[i].strName + (ja ? "：" : ": ") + DescribeLoadFailure(m_files[i].nKind, nLangId);
  if (m_files.size() > shown) {
    const std::string more = std::to_string(m_files.size() - shown);
    text += ja ? "\nほか " + more + " 個" : "\nand " + more + " more";
  }
  return text;
}
