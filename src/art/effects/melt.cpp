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
  while (p >= 0 && CanContinue()) {
    BeginFrame();
    // The line and the part of the picture it smears; a line outside the
    // picture smears nothing.
    TRect changed{};
    if (direction == 1 && p < h) {  // up: row p over the rows above it
      changed = Rect(0, 0, w, p);
      SmearRow(p, 0, p);
    } else if (direction == 2 && p > 0 && p <= h) {  // down: row h - p over the rows below it
      changed = Rect(0, h - p, w, h);
      SmearRow(h - p, h - p, h);
    } else if (direction == 3 && p < w) {  // left: column p over the columns left of it
      changed = Rect(0, 0, p, h);
      SmearColumn(p, 0, p);
    } else if (direction == 4 && p > 0 && p <= w) {  // right: column w - p over those right of it
      changed = Rect(w - p, 0, w, h);
      SmearColumn(w - p, w - p, w);
    }
    // The canvas keeps the last frame, so after the first whole one only
    // the smeared part is copied.
    if (first) changed = ScreenRect;
    first = false;
    BufferDIB.DrawRect(Canvas(), changed.Left, changed.Top, changed.Width(), changed.Height(), changed.Left,
                       changed.Top);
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
