// Moving the preview through the image list.
#pragma once

#include <vector>

// The entry the preview moves to from nPreview in a list of nCount entries
// whose selected rows are sel (ascending): with none selected it steps through
// all entries, with one it stays on that one, with two or more it steps
// through the selected ones; both ends wrap. A preview index outside the list
// is first clamped into it, and one that is not selected starts from sel[0].
// -1 when the list is empty.
int StepPreviewIndex(int nPreview, int nCount, const std::vector<int>& sel, bool bNext);
