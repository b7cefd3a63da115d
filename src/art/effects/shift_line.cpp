// The shift line: a comb of stripes of the new picture, one every Gap pixels,
// grows one pixel wider a frame over the old picture (or black) until the
// stripes touch.
#include <algorithm>
#include <cstring>

#include "art/effects.h"
#include "art/effects/area_bitmaps.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/random.h"

namespace nocturne {
namespace {

class TShiftLineEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override;

 private:
  // Each stripe's growing edge is the only line that changes in a frame, so
  // only that line is copied; the rest of the stripe is there from before.
  void CopyRow(int32_t y);
  void CopyColumns(int32_t first, int32_t gap);
};

void TShiftLineEffect::CopyRow(int32_t y) {
  if (y < 0 || y >= Picture.Height()) return;
  std::memcpy(Picture.ScanLine(y), Buffer.ScanLine(y), 3 * size_t(Picture.Width()));
}

// Columns first, first + gap, first + 2 * gap ... of every row.
void TShiftLineEffect::CopyColumns(int32_t first, int32_t gap) {
  const int32_t w = Picture.Width();
  while (first < 0) first += gap;
  for (int32_t y = 0; y < Picture.Height(); ++y) {
    auto* d = reinterpret_cast<PixelTriple*>(Picture.ScanLine(y));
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
  const bool columns = direction >= 3;
  const int32_t extent = columns ? Picture.Width() : Picture.Height();
  for (int32_t k = 0; k <= gap && CanContinue(); ++k) {
    if (k > 0) {
      // The stripe at i covers i - k .. i (left, up) or i .. i + k (right, down).
      const int32_t edge = direction == 3 || direction == 1 ? -k : k - 1;
      if (columns) {
        CopyColumns(edge, gap);
      } else {
        for (int32_t i = 0; i < extent + gap && CanContinue(); i += gap) CopyRow(i + edge);
      }
    }
    DrawPicture(ScreenRect, Picture);
    Wait(1);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewShiftLineEffect(TEffects& effects) {
  return std::make_unique<TShiftLineEffect>(effects);
}

}  // namespace nocturne
