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
  // Each stripe's growing edge is the only part that changes in a frame, so
  // only that part is copied from the new picture into target; the rest of
  // the stripe is there from before. The part is count lines wide from first
  // on: one line, or more when the frames before were left out.
  void CopyRows(TFastDIB& target, int32_t first, int32_t count, int32_t gap);
  void CopyColumns(TFastDIB& target, int32_t first, int32_t count, int32_t gap);
};

// first in (-gap, 0]: the band at first is then the first one that can reach into [0, ...).
int32_t FirstBand(int32_t first, int32_t gap) {
  while (first > 0) first -= gap;
  while (first <= -gap) first += gap;
  return first;
}

// Rows first .. first + count - 1 of the picture, and the same gap, 2 * gap ... on.
void TShiftLineEffect::CopyRows(TFastDIB& target, int32_t first, int32_t count, int32_t gap) {
  const int32_t h = Buffer.Height();
  for (int32_t y0 = FirstBand(first, gap); y0 < h; y0 += gap)
    for (int32_t y = std::max(y0, 0); y < std::min(y0 + count, h); ++y)
      std::memcpy(pixels::DisplayRow(target, y), Buffer.ScanLine(y), 3 * size_t(Buffer.Width()));
}

// Columns first .. first + count - 1, and the same gap, 2 * gap ... on, of every row.
void TShiftLineEffect::CopyColumns(TFastDIB& target, int32_t first, int32_t count, int32_t gap) {
  const int32_t w = Buffer.Width();
  first = FirstBand(first, gap);
  for (int32_t y = 0; y < Buffer.Height(); ++y) {
    auto* d = reinterpret_cast<PixelTriple*>(pixels::DisplayRow(target, y));
    const auto* s = reinterpret_cast<const PixelTriple*>(Buffer.ScanLine(y));
    if (count == 1) {  // the usual frame: single pixels
      for (int32_t x = first < 0 ? first + gap : first; x < w; x += gap) d[x] = s[x];
      continue;
    }
    for (int32_t x0 = first; x0 < w; x0 += gap) {
      const int32_t x = std::max(x0, 0), n = std::min(x0 + count, w) - x;
      if (n > 0) std::memcpy(d + x, s + x, 3 * size_t(n));
    }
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
  int32_t next = 0;     // the first frame not drawn yet
  for (int32_t k = 0; k <= gap && CanContinue(); ++k) {
    // A frame left out leaves its lines to the next one drawn.
    if (!DrawThisFrame(2, gap - k)) continue;
    // The stripe at every multiple i of gap covers i - k .. i (left, up) or
    // i .. i + k (right, down); frame j adds its line at i - j or i + j - 1,
    // so frames from .. k add the lines from i - k or i + from - 1 on.
    const bool whole = next == 0;  // the screen does not show Picture yet
    const int32_t from = std::max(next, 1), count = k - from + 1;
    const int32_t edge = direction == 3 || direction == 1 ? -k : from - 1;
    next = k + 1;
    auto copyEdges = [&](TFastDIB& target) {
      if (count <= 0) return;
      if (direction >= 3)
        CopyColumns(target, edge, count, gap);
      else
        CopyRows(target, edge, count, gap);
    };
    if (whole) {
      copyEdges(Picture.Dib());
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
