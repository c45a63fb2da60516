// Resources compiled into a program: pictures and string tables looked up by
// number.
#pragma once

#include <cstddef>

namespace platform {

// One embedded file (a BMP picture, a cursor); see snapfit_embed_resources().
struct EmbeddedResource {
  int nId;
  const unsigned char* pData;
  size_t cbSize;
};

// Entries sorted by nId.
struct ResourceTable {
  const EmbeddedResource* pEntries;
  size_t nCount;
};

// The resource with that number, or nullptr.
const EmbeddedResource* FindResource(const ResourceTable& table, int nId);

// One text of a string table (UTF-8).
struct StringEntry {
  int nId;
  const char* pszText;
};

// Entries sorted by nId.
struct StringTable {
  const StringEntry* pEntries;
  size_t nCount;
};

// The text with that number, or "" when the table has none.
const char* FindString(const StringTable& table, int nId);

}  // namespace platform
