// The move: the new picture, stretched to the drawing area, flies across a
// black screen in one of four directions, coming in on one side and leaving
// on the other. The area ends black.
#include <algorithm>

#include "art/effects.h"

namespace nocturne {
namespace {

class TMoveEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override;

 private:
  // Blackens the drawing area around r, where the picture is not.
  void FillAround(const TRect& r);
  // The frames still to come before the picture at r, moving step a frame, has left the area.
  int32_t FramesLeft(int32_t direction, const TRect& r, int32_t step) const;
};

int32_t TMoveEffect::FramesLeft(int32_t direction, const TRect& r, int32_t step) const {
  int32_t way = 0;
  switch (direction) {
    case 1: way = r.Bottom; break;
    case 2: way = ScreenHeight - r.Top; break;
    case 3: way = r.Right; break;
    default: way = ScreenWidth - r.Left; break;
  }
  return std::max(0, way + step - 1) / step;
}

void TMoveEffect::FillAround(const TRect& r) {
  const int32_t w = ScreenWidth, h = ScreenHeight;
  const int32_t left = std::clamp(r.Left, 0, w), right = std::clamp(r.Right, 0, w);
  const int32_t top = std::clamp(r.Top, 0, h), bottom = std::clamp(r.Bottom, 0, h);
  TCanvas& canvas = Canvas();
  // Only the band the picture does not cover: the picture is drawn over the rest.
  if (top > 0) canvas.FillRect(Rect(0, 0, w, top));
  if (bottom < h) canvas.FillRect(Rect(0, bottom, w, h));
  if (left > 0) canvas.FillRect(Rect(0, top, left, bottom));
  if (right < w) canvas.FillRect(Rect(right, top, w, bottom));
}

void TMoveEffect::Run() {
  const int32_t direction = RandomDirection();
  const int32_t w = ScreenWidth, h = ScreenHeight;
  TRect r = Rect(0, 0, w, h);
  const int32_t step = std::max(1, w / 30);  // for both axes
  switch (direction) {
    case 1: r.Top = h; break;
    case 2: r.Top = -h; break;
    case 3: r.Left = w; break;
    default: r.Left = -w; break;
  }

  TFastDIB picture;
  picture.SetSize(w, -h, 24);
  picture.Clear(clBlack);
  PictureDIB.StretchRect(picture.DC(), 0, 0, w, h, 0, 0, PictureDIB.Width(), PictureDIB.RowCount());

  const auto gone = [&] {
    switch (direction) {
      case 1: return r.Bottom <= 0;
      case 2: return r.Top >= h;
      case 3: return r.Right <= 0;
      default: return r.Left >= w;
    }
  };
  while (!gone() && CanContinue()) {
    switch (direction) {
      case 1: r.Top -= step; break;
      case 2: r.Top += step; break;
      case 3: r.Left -= step; break;
      default: r.Left += step; break;
    }
    r.Bottom = r.Top + h;
    r.Right = r.Left + w;
    // Every frame is drawn whole, so one that would be late is simply left out.
    if (!DrawThisFrame(2, FramesLeft(direction, r, step))) continue;
    BeginFrame();
    FillAround(r);
    picture.Draw(Canvas(), r.Left, r.Top);
    EndFrame(1);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewMoveEffect(TEffects& effects) {
  return std::make_unique<TMoveEffect>(effects);
}

}  // namespace nocturne
