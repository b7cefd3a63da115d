// The stairs: a picture cut along a staircase, each step's two parts sliding
// together from opposite sides over a background until the picture is whole,
// or apart until only the background remains.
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

class TStairsEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  bool Prepare() override;
  void Run() override;

 private:
  struct TStep {
    int32_t From, To;  // the columns or rows of the step, clipped to the picture
    int32_t Cut;       // where its two parts separate, along the motion
  };
  // Every pixel of the frame, into target's first rows and columns.
  // Columns: the upper parts moved up by shift, the lower parts down.
  void ComposeColumns(TFastDIB& target, int32_t shift);
  // Rows: the left parts moved left by shift, the right parts right.
  void ComposeRows(TFastDIB& target, int32_t shift);

  std::vector<TStep> Steps;
  bool Rows = false;      // steps of rows, the parts moving sideways
  bool Converge = false;  // the parts come together (else they part)
  int32_t Length = 0;     // the way the parts have to go
  int32_t Speed = 1;
};

void TStairsEffect::ComposeColumns(TFastDIB& target, int32_t shift) {
  const int32_t h = Picture.Height();
  for (int32_t y = 0; y < h; ++y) {
    auto* d = reinterpret_cast<PixelTriple*>(pixels::DisplayRow(target, y));
    const auto* background = reinterpret_cast<const PixelTriple*>(Spare.ScanLine(y));
    const auto* upper = y + shift < h ? reinterpret_cast<const PixelTriple*>(Buffer.ScanLine(y + shift)) : nullptr;
    const auto* lower = y - shift >= 0 ? reinterpret_cast<const PixelTriple*>(Buffer.ScanLine(y - shift)) : nullptr;
    for (const TStep& s : Steps) {
      const PixelTriple* from = background;
      if (upper && y + shift < s.Cut)
        from = upper;
      else if (lower && y - shift >= s.Cut)
        from = lower;
      std::memcpy(d + s.From, from + s.From, 3 * size_t(s.To - s.From));
    }
  }
}

void TStairsEffect::ComposeRows(TFastDIB& target, int32_t shift) {
  const int32_t w = Picture.Width();
  for (const TStep& s : Steps)
    for (int32_t y = s.From; y < s.To; ++y) {
      auto* d = reinterpret_cast<PixelTriple*>(pixels::DisplayRow(target, y));
      const auto* background = reinterpret_cast<const PixelTriple*>(Spare.ScanLine(y));
      const auto* source = reinterpret_cast<const PixelTriple*>(Buffer.ScanLine(y));
      // [0, a) the left part, [a, b) the gap between the parts, [b, w) the right part.
      const int32_t a = std::clamp(std::min(s.Cut, w) - shift, 0, w);
      const int32_t b = std::clamp(s.Cut + shift, a, w);
      if (a > 0) std::memcpy(d, source + shift, 3 * size_t(a));
      std::memcpy(d + a, background + a, 3 * size_t(b - a));
      if (b < w) std::memcpy(d + b, source + b - shift, 3 * size_t(w - b));
    }
}

bool TStairsEffect::Prepare() {
  for (TBitmap* b : {&Picture, &Buffer, &Spare}) FitToArea(*b, ScreenRect);
  const int32_t w = Picture.Width(), h = Picture.Height();
  // Tall areas draw from the height above 500; 500 or less would leave no
  // range at all, so small areas draw from their whole height instead.
  const int32_t steps = std::max(3, Random(h > 500 ? h - 500 : h) + 2);
  // Below 25 pixels of width the speed would be 0 and the parts would never move.
  Speed = std::max(1, ScreenWidth / 25);
  int32_t orientation;
  if (Random(2) == 0)
    orientation = Random(2) == 0 ? 4 : 3;
  else
    orientation = Random(2) == 0 ? 2 : 1;
  Rows = orientation >= 3;
  Length = Rows ? w : h;
  const int32_t cross = Rows ? h : w;
  Converge = Random(2) == 1;
  if (Converge) {
    if (Random(2) == 0)
      FillBitmap(Spare, clBlack);
    else
      GrabScreen(Spare);
    Effects.LoadPicture(Buffer, true, {});
  } else {
    switch (Random(3)) {
      case 0: Effects.LoadPicture(Spare, true, {}); break;
      case 1: FillBitmap(Spare, clBlack); break;
      default: GrabScreen(Buffer); break;  // the old picture parts over the new one
    }
  }
  const int32_t stepWidth = std::max(1, (cross + steps - 1) / steps);
  const int32_t stepHeight = (Length + steps - 1) / steps;

  // Counted from the far side (orientations 2 and 4), steps at cross - i would
  // leave the first stripe uncovered when the width is no multiple of the
  // step width; they go on until the last one reaches 0.
  const bool fromFar = orientation == 2 || orientation == 4;
  for (int32_t i = 0; fromFar ? i < cross + stepWidth : i <= cross; i += stepWidth) {
    const int32_t first = fromFar ? cross - i : i;
    const int32_t from = std::clamp(first, 0, cross), to = std::clamp(first + stepWidth, 0, cross);
    if (from < to) Steps.push_back({from, to, (i / stepWidth) * stepHeight});
  }
  return true;
}

void TStairsEffect::Run() {
  const int32_t w = Picture.Width(), h = Picture.Height();
  for (int32_t len = Length; len > 0 && CanContinue();) {
    len = std::max(0, len - Speed);
    // Each frame is composed whole from len, so a frame left out costs nothing.
    if (!DrawThisFrame(2, (len + Speed - 1) / Speed)) continue;
    const int32_t shift = Converge ? len : Length - len;
    if (CanContinue()) {
      // Every pixel is new each frame, so a 24-bit screen takes the frame
      // directly, without passing through Picture.
      TFastDIB* screen = DirectTarget(Canvas(), w, h);
      TFastDIB& target = screen ? *screen : Picture.Dib();
      if (Rows)
        ComposeRows(target, shift);
      else
        ComposeColumns(target, shift);
      if (!screen) DrawPicture(ScreenRect, Picture);
    }
    Wait(1);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewStairsEffect(TEffects& effects) {
  return std::make_unique<TStairsEffect>(effects);
}

}  // namespace nocturne
