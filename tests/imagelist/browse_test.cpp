/*
 * Runs a table of cases through StepPreviewIndex twice, once forward and once backward, and
 * compares each result with the index the row expects.
 */
#include "browse.h"

#include <gtest/gtest.h>

namespace {

struct StepCase {
  const char* name;
  int preview;
  int count;
  // Selected rows, ascending in every case here; empty means stepping runs over all count entries.
  std::vector<int> sel;
  int next;
  int prev;
};

TEST(StepPreviewIndex, NoneOneOrSeveralSelected) {
  const StepCase cases[] = {
      {"none selected, middle", 2, 5, {}, 3, 1},
      {"none selected, last wraps to first", 4, 5, {}, 0, 3},
      {"none selected, first wraps to last", 0, 5, {}, 1, 4},
      {"one entry", 0, 1, {}, 0, 0},
      {"one selected stays on it", 3, 9, {6}, 6, 6},
      {"several: steps within the selection", 4, 9, {1, 4, 7}, 7, 1},
      {"several: last selected wraps to first", 7, 9, {1, 4, 7}, 1, 4},
      {"several: first selected wraps to last", 1, 9, {1, 4, 7}, 4, 7},
      {"preview not selected starts from the first selected", 2, 9, {1, 4}, 4, 4},
      {"preview past the end is clamped", 12, 5, {}, 0, 3},
      {"preview -1 is clamped to 0", -1, 5, {}, 1, 4},
      {"empty list", 0, 0, {}, -1, -1},
  };
  for (const StepCase& c : cases) {
    // Preview 2 with {1, 4} counts as standing on 1, so forward gives 4 and backward wraps round
    // to 4 too.
    EXPECT_EQ(StepPreviewIndex(c.preview, c.count, c.sel, true), c.next) << c.name;
    EXPECT_EQ(StepPreviewIndex(c.preview, c.count, c.sel, false), c.prev) << c.name;
  }
}

}  // namespace
