/*
 * Steps an index round the list or the selection; going back adds the count less one, so the
 * remainder is never negative: from 0 of 5 it gives 4.
 */
#include "browse.h"

#include <algorithm>

int StepPreviewIndex(int nPreview, int nCount, const std::vector<int>& sel, bool bNext) {
  if (nCount <= 0) return -1;
  int cur = std::clamp(nPreview, 0, nCount - 1);
  const int k = static_cast<int>(sel.size());
  if (k == 0) return bNext ? (cur + 1) % nCount : (cur + nCount - 1) % nCount;

  auto it = std::find(sel.begin(), sel.end(), cur);
  // The step still follows: with sel {2, 5} and cur 3, next gives 5.
  if (it == sel.end()) it = sel.begin();
  if (k == 1) return *it;
  int p = static_cast<int>(it - sel.begin());
  return bNext ? sel[static_cast<size_t>((p + 1) % k)] : sel[static_cast<size_t>((p + k - 1) % k)];
}
