/*
 * Finds a named section in an ELF file and takes two 32-bit numbers from it. ReadElfFileVersion
 * checks the identification bytes and picks the 32-bit or 64-bit header types for FindVersion,
 * which goes from the file header to the section table, the section names and then the matching
 * section's data. Both outputs are written only after the last check, so a failure leaves them
 * unchanged.
 */
#include "elfversion.h"

#include <elf.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "atomicfile.h"
#include "uniquefd.h"

namespace platform {

namespace {

constexpr char kSectionName[] = ".qversion";
constexpr char kMagic[8] = {'Q', 'V', 'E', 'R', 'S', 'I', 'O', 'N'};

// Reads exactly size bytes at offset, within a file of length fileSize.
bool ReadAt(int fd, uint64_t fileSize, uint64_t offset, void* out, uint64_t size) {
  // Subtracting avoids the wrap that offset + size could have: with fileSize 100 and offset 90, a
  // size of 20 fails because only 10 bytes remain.
  if (offset > fileSize || size > fileSize - offset) return false;
  auto* p = static_cast<char*>(out);
  while (size > 0) {
    ssize_t n = pread(fd, p, size, static_cast<off_t>(offset));
    // Zero means the file ended before fileSize, and looping on would never finish.
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<uint64_t>(n);
  }
  return true;
}

uint32_t LittleEndian32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The section table of either ELF class, reduced to what the search needs.
struct Section {
  uint32_t name;
  uint64_t offset;
  uint64_t size;
  uint32_t type;
};

template <typename Ehdr, typename Shdr>
bool FindVersion(int fd, uint64_t fileSize, uint32_t& ms, uint32_t& ls) {
  Ehdr eh;
  if (!ReadAt(fd, fileSize, 0, &eh, sizeof eh)) return false;
  // The entry size must match because the table is read straight into an array of Shdr; the index
  // check guards the lookup of the name table below.
  if (eh.e_shentsize != sizeof(Shdr) || eh.e_shnum == 0 || eh.e_shstrndx >= eh.e_shnum)
    return false;
  uint64_t tableSize = static_cast<uint64_t>(eh.e_shnum) * sizeof(Shdr);
  std::vector<Shdr> shdrs(eh.e_shnum);
  if (!ReadAt(fd, fileSize, eh.e_shoff, shdrs.data(), tableSize)) return false;

  const Shdr& strtab = shdrs[eh.e_shstrndx];
  if (strtab.sh_size > fileSize) return false;
  // The extra zero byte ends the last name, so strcmp stays inside the buffer even when the table
  // lacks its own terminator.
  std::vector<char> names(static_cast<size_t>(strtab.sh_size) + 1, '\0');
  if (!ReadAt(fd, fileSize, strtab.sh_offset, names.data(), strtab.sh_size)) return false;

  for (const Shdr& sh : shdrs) {
    if (sh.sh_name >= strtab.sh_size) continue;
    if (std::strcmp(&names[sh.sh_name], kSectionName) != 0) continue;
    // A NOBITS section has no bytes in the file; 16 is the 8-byte magic plus two 4-byte numbers.
    if (sh.sh_type == SHT_NOBITS || sh.sh_size < 16) return false;
    unsigned char data[16];
    if (!ReadAt(fd, fileSize, sh.sh_offset, data, sizeof data)) return false;
    if (std::memcmp(data, kMagic, sizeof kMagic) != 0) return false;
    ms = LittleEndian32(data + 8);
    ls = LittleEndian32(data + 12);
    return true;
  }
  return false;
}

}  // namespace

bool ReadElfFileVersion(const std::string& path, uint32_t& ms, uint32_t& ls) {
  uint64_t fileSize = 0;
  const CUniqueFd file = OpenRegularFile(path, &fileSize);
  if (!file.IsValid()) return false;
  const int fd = file.Get();
  bool ok = false;
  unsigned char ident[EI_NIDENT];
  if (ReadAt(fd, fileSize, 0, ident, sizeof ident) &&
      std::memcmp(ident, ELFMAG, SELFMAG) == 0 && ident[EI_DATA] == ELFDATA2LSB) {
    // The programs are built for little-endian machines; the header fields
    // are read in host order, which matches there.
    if (ident[EI_CLASS] == ELFCLASS64)
      ok = FindVersion<Elf64_Ehdr, Elf64_Shdr>(fd, fileSize, ms, ls);
    else if (ident[EI_CLASS] == ELFCLASS32)
      ok = FindVersion<Elf32_Ehdr, Elf32_Shdr>(fd, fileSize, ms, ls);
  }
  return ok;
}

}  // namespace platform
