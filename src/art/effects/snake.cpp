// The snake: around every point of a grid 27 pixels apart, a 3 x 3 block of
// the incoming picture is copied a frame, the blocks tracing an outward
// square spiral, until the spirals fill their cells and the picture is whole.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "art/effects.h"
#include "base/random.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/pixel_rows.h"

namespace nocturne {
namespace {

class TSnakeEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override;

 private:
  // The 3 x 3 block at (x, y) of BufferDIB goes to the same place of PictureDIB, as far as it lies inside.
  void CopyBlock(int32_t x, int32_t y);
};

void TSnakeEffect::CopyBlock(int32_t x, int32_t y) {
  const int32_t x0 = std::max(x, 0), x1 = std::min(x + 3, PictureDIB.Width());
  const int32_t y0 = std::max(y, 0), y1 = std::min(y + 3, PictureDIB.RowCount());
  if (x0 >= x1) return;
  for (int32_t r = y0; r < y1; ++r)
    std::memcpy(pixels::DisplayRow(PictureDIB, r) + 3 * x0, pixels::DisplayRow(BufferDIB, r) + 3 * x0,
                3 * size_t(x1 - x0));
}

void TSnakeEffect::Run() {
  ResizeSurface(PictureDIB, ScreenRect.Right, ScreenRect.Bottom);
  ResizeSurface(BufferDIB, ScreenRect.Right, ScreenRect.Bottom);
  switch (Random(3)) {
    case 0: PictureDIB.Clear(clBlack); break;  // the new picture grows on black
    case 1: GrabScreenDIB(PictureDIB); break;  // it grows over the old picture
    default: BufferDIB.Clear(clBlack); break;  // the new picture, already shown, is eaten away
  }

  constexpr int32_t kGap = 27;
  constexpr int32_t kUp = 1, kDown = 2, kLeft = 3, kRight = 4;
  int32_t direction = 0;  // no move at first
  int32_t ring = 0;
  TPoint offset;
  const int32_t width = PictureDIB.Width(), height = PictureDIB.RowCount();
  while (CanContinue()) {
    offset = MovePoint(direction, offset);
    BeginFrame();
    for (int32_t y = 0; y < height + kGap; y += kGap)
      for (int32_t x = kGap / 2 - 1; x < width + kGap; x += kGap) CopyBlock(x + 3 * offset.X, y + 3 * offset.Y);

    // Turn at the corners of the square the ring makes; a new ring starts
    // from the top left corner of the last.
    if ((direction == 0 || direction == kUp) && std::abs(offset.Y) >= ring) {
      direction = kRight;
      ++ring;
    } else if (direction == kDown && std::abs(offset.Y) >= ring) {
      direction = kLeft;
    } else if (direction == kLeft && std::abs(offset.X) >= ring) {
      direction = kUp;
    } else if (direction == kRight && std::abs(offset.X) >= ring) {
      direction = kDown;
    }

    PictureDIB.Draw(Canvas(), 0, 0);
    EndFrame(10);
    if (ring >= kGap / 5 && direction == kDown) break;
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewSnakeEffect(TEffects& effects) {
  return std::make_unique<TSnakeEffect>(effects);
}

}  // namespace nocturne
