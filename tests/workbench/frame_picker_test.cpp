// The frames a contact sheet shows: the first, the last and about a dozen
// evenly between, never one twice.
#include <gtest/gtest.h>

#include <vector>

#include "workbench/frame_picker.h"

namespace nocturne::workbench {
namespace {

TEST(SheetFramePicker, ShortTransitionsShowEveryFrame) {
  EXPECT_EQ(PickSheetFrames(0), std::vector<int>{});
  EXPECT_EQ(PickSheetFrames(1), std::vector<int>{0});
  EXPECT_EQ(PickSheetFrames(3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(PickSheetFrames(14).size(), 14u);
  EXPECT_EQ(PickSheetFrames(14).back(), 13);
}

TEST(SheetFramePicker, LongerOnesShowFirstLastAndTwelveEvenlyBetween) {
  EXPECT_EQ(PickSheetFrames(27), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26}));
  for (int count : {15, 16, 27, 100, 151, 1000, 123457}) {
    SCOPED_TRACE(count);
    const std::vector<int> picked = PickSheetFrames(count);
    ASSERT_EQ(picked.size(), 14u);
    EXPECT_EQ(picked.front(), 0);
    EXPECT_EQ(picked.back(), count - 1);
    // Ascending, no repeats, and no gap more than one frame off the even step.
    const double step = double(count - 1) / 13;
    for (size_t i = 1; i < picked.size(); ++i) {
      EXPECT_GT(picked[i], picked[i - 1]);
      EXPECT_NEAR(picked[i] - picked[i - 1], step, 1.0);
    }
  }
}

}  // namespace
}  // namespace nocturne::workbench
