// Writing state files so that a crash leaves the old or the new file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "uniquefd.h"

namespace platform {

// Writes the bytes to a new temporary file in the folder of path, flushes it
// to disk and renames it over path. On any failure the temporary file is
// removed, path is left as it was and false is returned. A file at path that
// is marked read-only is not replaced (false).
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);

// Opens the file at path for reading when it is a regular file, without ever
// blocking on a FIFO or device planted under the name. Returns the descriptor
// (close-on-exec), or none with errno set, 0 when something other than a
// regular file is there; pSize, when given, receives the file's length.
CUniqueFd OpenRegularFile(const std::string& path, uint64_t* pSize = nullptr);

// Reads at most maxSize bytes from the start of the regular file at path.
// False when the file cannot be opened or is not a regular file.
bool ReadFileHead(const std::string& path, void* buffer, size_t maxSize,
                  size_t& bytesRead);

}  // namespace platform
