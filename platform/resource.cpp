/*
 * Looks up pictures and texts by binary search, which needs tables sorted by ascending number.
 */
#include "resource.h"

#include <algorithm>

namespace platform {

namespace {

template <typename Entry>
const Entry* FindById(const Entry* first, size_t count, int nId) {
  const Entry* last = first + count;
  const Entry* it = std::lower_bound(
      first, last, nId, [](const Entry& e, int id) { return e.nId < id; });
  // lower_bound may stop at a larger number: among 1, 3, 5 a search for 4 lands on 5.
  return (it != last && it->nId == nId) ? it : nullptr;
}

}  // namespace

const EmbeddedResource* FindResource(const ResourceTable& table, int nId) {
  return FindById(table.pEntries, table.nCount, nId);
}

const char* FindString(const StringTable& table, int nId) {
  const StringEntry* e = FindById(table.pEntries, table.nCount, nId);
  return e ? e->pszText : "";
}

}  // namespace platform
