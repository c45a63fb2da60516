// Files of a drop that have a picture's name but could not be added, and the
// one message that reports them after the drop (how many, the first few
// names and why). Files without a picture's name are not noted: they pass
// silently.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Why a picture could not be loaded (CImg::GetLastErrorKind(), LOAD_*), in
// the user's language: Japanese for 1041, English otherwise.
std::string DescribeLoadFailure(int nKind, int nLangId);

class CSkippedFiles {
 public:
  // Notes a file whose load failed with that kind (LOAD_*).
  void Add(const std::string& strPath, int nKind);
  void Clear() { m_files.clear(); }
  bool IsEmpty() const { return m_files.empty(); }
  size_t Count() const { return m_files.size(); }

  // The message: a first line with the count, then "name: reason" for the
  // first nMaxNames files and a last line with how many more there are.
  // Empty when nothing was skipped.
  std::string FormatMessage(int nLangId, size_t nMaxNames = 5) const;

 private:
  struct Entry {
    std::string strName;  // the last path component
    int nKind;
  };
  std::vector<Entry> m_files;
};
