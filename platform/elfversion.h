// Reads the version a program file carries in its ".qversion" ELF section
// (see cmake/qversion.c.in), which the build puts into every program.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// True when the file at path is an ELF file with a well-formed .qversion
// section; then ms and ls hold its two version numbers. The file is only
// read, never run. Every offset and size is checked against the file's length,
// so text files, truncated files and files without the section give false.
bool ReadElfFileVersion(const std::string& path, uint32_t& ms, uint32_t& ls);

}  // namespace platform
