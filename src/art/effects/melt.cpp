// The melt: a line sweeps across the new picture from one side, smearing its
// current row (or column) over everything ahead of it, so that the picture
// is left behind in bands, each a copy of the line at its edge.
#include <algorithm>
#include <cstring>

#include "art/effects.h"
#include "gfx/pixel_rows.h"

namespace nocturne {
namespace {

class TMeltEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override;

 private:
  // Rows [y0, y1) of BufferDIB take row source of PictureDIB.
  void SmearRow(int32_t source, int32_t y0, int32_t y1);
  // Columns [x0, x1) of BufferDIB take column source of PictureDIB.
  void SmearColumn(int32_t source, int32_t x0, int32_t x1);
};

// The smallest rectangle holding both; an empty one holds nothing.
TRect Union(const TRect& a, const TRect& b) {
  if (a.Width() <= 0 || a.Height() <= 0) return b;
  if (b.Width() <= 0 || b.Height() <= 0) return a;
  return Rect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom));
}

void TMeltEffect::SmearRow(int32_t source, int32_t y0, int32_t y1) {
  const uint8_t* line = pixels::DisplayRow(PictureDIB, source);
  for (int32_t y = y0; y < y1; ++y) std::memcpy(pixels::DisplayRow(BufferDIB, y), line, 3 * size_t(ScreenWidth));
}

void TMeltEffect::SmearColumn(int32_t source, int32_t x0, int32_t x1) {
  for (int32_t y = 0; y < ScreenHeight; ++y) {
    const PixelTriple p = reinterpret_cast<const PixelTriple*>(pixels::DisplayRow(PictureDIB, y))[source];
    auto* row = reinterpret_cast<PixelTriple*>(pixels::DisplayRow(BufferDIB, y));
    std::fill(row + x0, row + x1, p);
  }
}

void TMeltEffect::Run() {
  const int32_t direction = RandomDirection();
  const bool vertical = direction <= 2;
  int32_t p = vertical ? ScreenRect.Bottom : ScreenRect.Right;
  ResizeSurface(PictureDIB, ScreenRect.Right, ScreenRect.Bottom);
  ResizeSurface(BufferDIB, ScreenRect.Right, ScreenRect.Bottom);
  // Below 65 pixels of width the step would be 0 and the line would never move.
  const int32_t step = std::max(1, ScreenWidth / 65);
  const int32_t w = ScreenWidth, h = ScreenHeight;

  bool first = true;
  TRect pending{};  // what the frames left out since the last one drawn have changed
  while (p >= 0 && CanContinue()) {
    // A frame left out smears only the band that no later frame smears over
    // again (its line up to the next one), which leaves the same bands.
    const bool draw = DrawThisFrame(2, p / step);
    const int32_t band = draw ? std::max(w, h) : step;
    // The line and the part of the picture it smears; a line outside the
    // picture smears nothing.
    TRect changed{};
    if (direction == 1 && p < h) {  // up: row p over the rows above it
      changed = Rect(0, std::max(0, p - band), w, p);
      SmearRow(p, changed.Top, p);
    } else if (direction == 2 && p > 0 && p <= h) {  // down: row h - p over the rows below it
      changed = Rect(0, h - p, w, std::min(h, h - p + band));
      SmearRow(h - p, h - p, changed.Bottom);
    } else if (direction == 3 && p < w) {  // left: column p over the columns left of it
      changed = Rect(std::max(0, p - band), 0, p, h);
      SmearColumn(p, changed.Left, p);
    } else if (direction == 4 && p > 0 && p <= w) {  // right: column w - p over those right of it
      changed = Rect(w - p, 0, std::min(w, w - p + band), h);
      SmearColumn(w - p, w - p, changed.Right);
    }
    pending = Union(pending, changed);
    if (!draw) {
      p -= step;
      continue;
    }
    BeginFrame();
    // The canvas keeps the last frame, so after the first whole one only
    // the smeared part is copied.
    if (first) pending = ScreenRect;
    first = false;
    BufferDIB.DrawRect(Canvas(), pending.Left, pending.Top, pending.Width(), pending.Height(), pending.Left,
                       pending.Top);
    pending = TRect{};
    Update();
    p -= step;
    PaceFrame(1);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewMeltEffect(TEffects& effects) {
  return std::make_unique<TMeltEffect>(effects);
}

}  // namespace nocturne
