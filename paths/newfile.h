// Writing whole files without ever overwriting one by accident.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
