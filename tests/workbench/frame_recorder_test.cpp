// The recorder behind the contact sheet keeps a bounded number of tiles
// however long a transition runs, and each tile it hands out is the frame it
// says it is. The picture source gives the new picture first, then further ones.
#include <gtest/gtest.h>

#include "gfx/bitmap.h"
#include "platform/virtual_event_loop.h"
#include "workbench/frame_picker.h"
#include "workbench/frame_recorder.h"
#include "workbench/gui_app_suite.h"
#include "workbench/picture_source.h"
#include "workbench/pictures.h"

namespace nocturne::workbench {
namespace {

TEST(FrameRecorder, KeepsTheTilesOfALongTransitionNearEveryPick) {
  TVirtualEventLoop loop;
  TFrameRecorder recorder(loop, 4, 3, 8);
  recorder.Picture().SetSize(4, 3);
  recorder.Start();
  constexpr int kFrames = 1000;
  for (int i = 0; i < kFrames; ++i) {
    // Each frame carries its own number in its first pixel.
    recorder.Picture().ScanLine(0)[0] = uint8_t(i);
    recorder.Picture().ScanLine(0)[1] = uint8_t(i >> 8);
    loop.Advance(2);
    recorder.Repaint();
  }
  ASSERT_EQ(recorder.Frames().size(), size_t(kFrames));
  EXPECT_EQ(recorder.Frames()[0].VirtualMs, 2);
  EXPECT_EQ(recorder.Frames().back().VirtualMs, 2 * kFrames);
  EXPECT_EQ(recorder.TileWidth(), 8);
  EXPECT_EQ(recorder.TileHeight(), 6);
  for (int pick : PickSheetFrames(kFrames)) {
    SCOPED_TRACE(pick);
    const TTile& tile = recorder.TileNear(pick);
    // Within a few frames of the pick; the last frame exactly.
    EXPECT_LE(std::abs(tile.Index - pick), 4);
    if (pick == kFrames - 1) {
      EXPECT_EQ(tile.Index, pick);
    }
    const QImage image = tile.Image.convertToFormat(QImage::Format_BGR888);
    ASSERT_EQ(image.size(), QSize(8, 6));
    EXPECT_EQ(image.constScanLine(0)[0] | image.constScanLine(0)[1] << 8, tile.Index);
  }
}

class PictureSource : public test::TGuiAppSuite {};

TEST_F(PictureSource, GivesTheNewPictureFirstThenFurtherOnesAtTheAskedSize) {
  TVirtualEventLoop loop;
  TFrameRecorder recorder(loop, 40, 30, 8);
  TBitmap newPicture;
  DrawNewPicture(newPicture, 24, 18);
  TPictureSource source(loop, recorder, newPicture, 24, 18);
  EXPECT_EQ(source.Control, &recorder);

  TBitmap first, second, third;
  ASSERT_TRUE(source.LoadPicture(first, false, {}));
  ASSERT_EQ(first.Width(), 24);
  ASSERT_EQ(first.Height(), 18);
  EXPECT_EQ(ImageOf(first), ImageOf(newPicture));

  second.SetSize(40, 30);  // stretched to the bitmap's size
  ASSERT_TRUE(source.LoadPicture(second, true, {}));
  EXPECT_EQ(second.Width(), 40);
  EXPECT_EQ(second.Height(), 30);

  ASSERT_TRUE(source.LoadPicture(third, false, {}));  // at the pictures' own size
  EXPECT_EQ(third.Width(), 24);
  EXPECT_EQ(third.Height(), 18);
  EXPECT_NE(ImageOf(third), ImageOf(newPicture));
}

}  // namespace
}  // namespace nocturne::workbench
