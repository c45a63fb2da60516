// A private folder for one test, removed with everything in it afterwards.
#pragma once

#include <string>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, ending with '/'.
  const std::string& path() const { return m_strPath; }
  // path() + name.
  std::string operator/(const std::string& name) const { return m_strPath + name; }

  // Creates a file of that name (relative to the folder) holding the bytes.
  std::string WriteFile(const std::string& name, const std::string& bytes = std::string()) const;
  // Creates a folder of that name.
  std::string MakeFolder(const std::string& name) const;

 private:
  std::string m_strPath;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
