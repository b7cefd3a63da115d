// The circle wipe: one or more circles with soft (or hard) edges grow to show
// the new picture, or shrink to uncover it. Its speed adapts: the step grows
// while frames take longer than 40 ms and shrinks while they are quicker.
#include <algorithm>
#include <vector>

#include "art/effects.h"
#include "base/random.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TCircleEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override;

 private:
  struct TCircle {
    TRect Bounds;
    int32_t Radius = 0;
  };
  void AddCircle(int32_t x, int32_t y, int32_t width, int32_t height);

  int32_t Direction = 1;  // +1 circles grow over the old picture, -1 they shrink
  std::vector<TCircle> Circles;
};

void TCircleEffect::AddCircle(int32_t x, int32_t y, int32_t width, int32_t height) {
  TCircle c;
  c.Bounds = Rect(x, y, x, y);
  c.Radius = Distance(std::max(x, width - x), std::max(y, height - y));
  if (Direction < 0) c.Bounds = Rect(x - c.Radius, y - c.Radius, x + c.Radius, y + c.Radius);
  Circles.push_back(c);
}

void TCircleEffect::Run() {
  Direction = Random(2) == 0 ? 1 : -1;

  // A is what the circles show, B what lies outside them. The old picture is
  // grabbed over one of them; only the other is the new picture stretched.
  // The mask is cleared and the frame blended whole before either is shown,
  // so they need the size and not the picture.
  PictureRect = ScreenRect;
  TFastDIB* a = &PictureDIB;
  TFastDIB* b = &BufferDIB;
  ResizeSurface(Direction > 0 ? *a : *b, ScreenRect.Right, ScreenRect.Bottom);
  GrabScreenDIB(Direction > 0 ? *b : *a);
  TFastDIB maskDIB, frameDIB;
  maskDIB.CopyFrom(*a, false);
  frameDIB.CopyFrom(*a, false);

  if (Random(2) == 0) {
    const int32_t count = Random(5);
    for (int32_t i = 0; i <= count; ++i) {
      const int32_t y = Random(a->RowCount()) + 1;
      const int32_t x = Random(a->Width()) + 1;
      AddCircle(x, y, a->Width(), a->RowCount());
    }
  } else {
    AddCircle(ScreenWidth / 2, ScreenHeight / 2, a->Width(), a->RowCount());
  }

  const int32_t rings = Random(4) == 0 ? 1 : 15;
  if (Random(4) == 0) (Random(2) == 0 ? a : b)->Clear(clBlack);

  int32_t step = ScreenWidth / 20;
  bool done = false;
  int64_t t = Effects.Loop().NowMs();
  while (!done && CanContinue()) {
    maskDIB.Clear(clBlack);
    bool alive = false;
    const int64_t now = Effects.Loop().NowMs();
    step = now - t > 40 ? step + 1 : std::max(1, step - 1);
    t = now;

    for (int32_t i = 1; i <= rings; ++i) {
      const int32_t level = MulDiv(255, i, rings);
      const TColor grey = RGBColor(uint8_t(level), uint8_t(level), uint8_t(level));
      maskDIB.SetPen(TPenStyle::Solid, 2, grey);
      maskDIB.SetBrush(i == rings ? TBrushStyle::Solid : TBrushStyle::Clear, 0, grey);
      for (TCircle& c : Circles) {
        TRect& r = c.Bounds;
        const bool takesPart = Direction > 0 ? r.Width() < 2 * c.Radius + rings + 100
                                             : r.Width() >= -6 * rings;
        if (!takesPart) {
          if (Direction > 0) done = true;
          continue;
        }
        if (r.Left + i <= r.Right - i) maskDIB.Ellipse(r.Left + i, r.Top + i, r.Right - i, r.Bottom - i);
        if (i == rings) {
          const int32_t grow = Direction > 0 ? step : -step;
          if (Direction < 0) alive = true;
          r = Rect(r.Left - grow, r.Top - grow, r.Right + grow, r.Bottom + grow);
        }
      }
    }
    done = done || (Direction < 0 && !alive);
    if (!done) MaskBlend(*a, *b, maskDIB, frameDIB);
    frameDIB.StretchDraw(Canvas(), ScreenRect.Left, ScreenRect.Top, ScreenWidth, ScreenHeight);
    Update();
  }
  if (!done) return;  // stopped: the last frame stays
  (Direction > 0 ? a : b)->Draw(Canvas(), 0, 0);
  Update();
}

}  // namespace

std::unique_ptr<TDrawEffect> NewCircleEffect(TEffects& effects) {
  return std::make_unique<TCircleEffect>(effects);
}

}  // namespace nocturne
