// Writing whole files without ever overwriting one by accident.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

// Creates the file and writes the bytes; a taken name, a symbolic link
// included, is never opened or followed. The bytes go to an unnamed file in
// the folder that is given its name only once complete, so a full disk, a
// removed folder or a killed process never leaves part of a file under the
// name (where the file system has no unnamed files, the named file is made
// with O_EXCL and removed again on failure). mode is the new file's access
// (less the umask). 0 on success, else an errno value (EEXIST when the name
// is taken).
int WriteNewFile(const std::string& strPath, const uint8_t* pData, size_t cbData,
                 unsigned nMode = 0666);

// Creates or truncates the file (never through a symbolic link) and writes
// the bytes. 0 or an errno value; a partly written file is removed.
int ReplaceFile(const std::string& strPath, const uint8_t* pData, size_t cbData);

// A temporary file owned by this object: deleted when the object goes (or
// Remove is called), so an error path or a dropped result never leaves one
// behind. Moves hand the file on; an empty object owns none.
class CTempFile {
 public:
  CTempFile() = default;
  // Takes over the file of that name (empty: none).
  explicit CTempFile(std::string strPath) : m_strPath(std::move(strPath)) {}
  ~CTempFile() { Remove(); }
  CTempFile(CTempFile&& other) noexcept : m_strPath(std::move(other.m_strPath)) { other.m_strPath.clear(); }
  CTempFile& operator=(CTempFile&& other) noexcept;
  CTempFile(const CTempFile&) = delete;
  CTempFile& operator=(const CTempFile&) = delete;

  const std::string& GetPath() const { return m_strPath; }
  bool IsEmpty() const { return m_strPath.empty(); }
  // Deletes the file now; the object then owns none.
  void Remove();
  // Gives the file up undeleted and answers its name.
  std::string Release();

 private:
  std::string m_strPath;
};
