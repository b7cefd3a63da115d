// The shift line: a comb of stripes of the new picture, one every Gap pixels,
// grows one pixel wider a frame over the old picture (or black) until the
// stripes touch.
#include <algorithm>
#include <cstring>

#include "art/effects.h"
#include "art/effects/area_bitmaps.h"
#include "base/random.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/pixel_rows.h"

namespace nocturne {
namespace {

class TShiftLineEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override;

 private:
  // Each stripe's growing edge is the only line that changes in a frame, so
  // only that line is copied from the new picture into target; the rest of
  // the stripe is there from before.
  void CopyRows(TFastDIB& target, int32_t first, int32_t gap);
  void CopyColumns(TFastDIB& target, int32_t first, int32_t gap);
};

// Rows first, first + gap, first + 2 * gap ... of the picture.
void TShiftLineEffect::CopyRows(TFastDIB& target, int32_t first, int32_t gap) {
  while (first < 0) first += gap;
  for (int32_t y = first; y < Buffer.Height(); y += gap)
    std::memcpy(pixels::DisplayRow(target, y), Buffer.ScanLine(y), 3 * size_t(Buffer.Width()));
}

// Columns first, first + gap, first + 2 * gap ... of every row.
void TShiftLineEffect::CopyColumns(TFastDIB& target, int32_t first, int32_t gap) {
  const int32_t w = Buffer.Width();
  while (first < 0) first += gap;
  for (int32_t y = 0; y < Buffer.Height(); ++y) {
    auto* d = reinterpret_cast<PixelTriple*>(pixels::DisplayRow(target, y));
    const auto* s = reinterpret_cast<const PixelTriple*>(Buffer.ScanLine(y));
    for (int32_t x = first; x < w; x += gap) d[x] = s[x];
  }
}

void TShiftLineEffect::Run() {
  // Picture takes the old picture, which gives it the area's size; Spare is not used.
  FitToArea(Buffer, ScreenRect);
  GrabScreen(Picture);
  Picture.SetPixelFormat(24);
  if (Random(2) == 0) FillBitmap(Picture, clBlack);
  const int32_t gap = Random(50) + 5;
  const int32_t direction = RandomDirection();
  const int32_t w = Buffer.Width(), h = Buffer.Height();
  bool direct = false;  // the new lines go straight onto the screen
  for (int32_t k = 0; k <= gap && CanContinue(); ++k) {
    // The stripe at every multiple i of gap covers i - k .. i (left, up) or
    // i .. i + k (right, down); this frame adds its line at i - k or i + k - 1.
    const int32_t edge = direction == 3 || direction == 1 ? -k : k - 1;
    auto copyEdges = [&](TFastDIB& target) {
      if (direction >= 3)
        CopyColumns(target, edge, gap);
      else
        CopyRows(target, edge, gap);
    };
    if (k == 0) {
      DrawPicture(ScreenRect, Picture);
      // From now on the screen shows Picture as it grows, so a 24-bit screen
      // only needs the new lines, and Picture need not keep them as well.
      direct = DirectTarget(Canvas(), w, h) != nullptr;
    } else if (direct) {
      copyEdges(*Canvas().GetTarget());  // asked for anew, so the next wait shows it
    } else {
      copyEdges(Picture.Dib());
      DrawPicture(ScreenRect, Picture);
    }
    Wait(1);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewShiftLineEffect(TEffects& effects) {
  return std::make_unique<TShiftLineEffect>(effects);
}

}  // namespace nocturne
