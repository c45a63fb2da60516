// Writing whole files without ever overwriting one by accident.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Creates the file (O_CREAT | O_EXCL: a taken name, a symbolic link included,
// is never opened) and writes the bytes. 0 on success, else an errno value
// (EEXIST when the name is taken); a partly written file is removed.
int WriteNewFile(const std::string& strPath, const uint8_t* pData, size_t cbData);

// Creates or truncates the file (never through a symbolic link) and writes
// the bytes. 0 or an errno value; a partly written file is removed.
int ReplaceFile(const std::string& strPath, const uint8_t* pData, size_t cbData);
