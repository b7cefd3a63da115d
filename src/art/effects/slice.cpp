// The slice: the new picture cut into interleaved slices, the even ones
// sliding in from one side and the odd ones from the other over black until
// they interleave into the whole picture; reversed, they slide apart and
// leave black.
//
// A frame is the even slices' mask and-ed with the new picture shifted one
// way, or-ed with the odd slices' mask and-ed with it shifted the other way.
// Each pixel therefore takes the new picture's pixel from one of two places,
// or black past the picture's edge; the rows are built that way directly.
#include <algorithm>
#include <cstring>
#include <vector>

#include "art/effects.h"
#include "art/effects/area_bitmaps.h"
#include "base/random.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/pixel_rows.h"

namespace nocturne {
namespace {

class TSliceEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override;

 private:
  // Every pixel of the frame, into target's first rows and columns.
  // Slices of rows; the even ones moved right by offset, the odd ones left.
  void ComposeRowSlices(TFastDIB& target, int32_t offset);
  // Slices of columns; the even ones moved down by offset, the odd ones up.
  void ComposeColumnSlices(TFastDIB& target, int32_t offset);

  int32_t Slice = 1;
  TBitmap Frame;
  std::vector<uint8_t> EvenBytes;  // 0xFF for every byte of a pixel in an even column slice
  std::vector<uint8_t> Black;
};

void TSliceEffect::ComposeRowSlices(TFastDIB& target, int32_t offset) {
  const int32_t w = Frame.Width();
  const size_t kept = 3 * size_t(std::max(0, w - offset)), cut = 3 * size_t(w) - kept;
  for (int32_t y = 0; y < Frame.Height(); ++y) {
    uint8_t* d = pixels::DisplayRow(target, y);
    const uint8_t* s = Buffer.ScanLine(y);
    if ((y / Slice) % 2 == 0) {
      std::memset(d, 0, cut);
      std::memcpy(d + cut, s, kept);
    } else {
      std::memcpy(d, s + cut, kept);
      std::memset(d + kept, 0, cut);
    }
  }
}

void TSliceEffect::ComposeColumnSlices(TFastDIB& target, int32_t offset) {
  const int32_t h = Frame.Height();
  const size_t bytes = 3 * size_t(Frame.Width());
  const uint8_t* mask = EvenBytes.data();
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* even = y - offset >= 0 ? Buffer.ScanLine(y - offset) : Black.data();
    const uint8_t* odd = y + offset < h ? Buffer.ScanLine(y + offset) : Black.data();
    uint8_t* d = pixels::DisplayRow(target, y);
    for (size_t i = 0; i < bytes; ++i) d[i] = uint8_t((even[i] & mask[i]) | (odd[i] & ~mask[i]));
  }
}

void TSliceEffect::Run() {
  for (TBitmap* b : {&Picture, &Buffer}) FitToArea(*b, ScreenRect);
  const int32_t w = Picture.Width(), h = Picture.Height();
  const bool rows = Random(2) == 0;  // slices of rows, moving sideways
  // Below 39 pixels of width the speed would be 0 and the slices would never arrive.
  int32_t speed = std::max(1, ScreenWidth / 39);
  if (Random(10) == 0) speed = -speed;  // the slices part and leave black
  if (Random(3) == 0) Slice = 1 + Random(50);

  FillBitmap(Picture, clBlack);
  AssignBitmap(Frame, Picture);
  EvenBytes.assign(3 * size_t(w), 0);
  for (int32_t x = 0; x < w; ++x)
    if ((x / Slice) % 2 == 0) std::fill_n(EvenBytes.begin() + 3 * x, 3, uint8_t(0xFF));
  Black.assign(3 * size_t(w), 0);

  int32_t offset = rows ? w : h;
  const int32_t limit = offset;
  if (speed < 0) offset = 0;
  while ((speed > 0 ? offset > 0 : offset < limit) && CanContinue()) {
    offset = std::max(0, offset - speed);
    // Each frame is composed whole from offset, so a frame left out costs nothing.
    const int32_t after = speed > 0 ? (offset + speed - 1) / speed
                                    : (offset >= limit ? 0 : (limit - offset - speed - 1) / -speed);
    if (!DrawThisFrame(2, after)) continue;
    if (CanContinue()) {
      // Every pixel is new each frame, so a 24-bit screen takes the frame
      // directly, without passing through Frame.
      TFastDIB* screen = DirectTarget(Canvas(), w, h);
      TFastDIB& target = screen ? *screen : Frame.Dib();
      if (rows)
        ComposeRowSlices(target, offset);
      else
        ComposeColumnSlices(target, offset);
      if (!screen) DrawPicture(ScreenRect, Frame);
    }
    Wait(1);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewSliceEffect(TEffects& effects) {
  return std::make_unique<TSliceEffect>(effects);
}

}  // namespace nocturne
