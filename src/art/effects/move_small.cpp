// Several pictures at their own size fly across a black screen, each in its
// own direction and speed, later ones over earlier ones. The area ends black.
#include <algorithm>
#include <memory>
#include <vector>

#include "art/effects.h"
#include "base/random.h"

namespace nocturne {
namespace {

class TMoveSmallEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  // Up to eleven pictures to load: made ahead.
  bool Prepare() override;
  void Run() override;

 private:
  struct TSprite {
    TRect Bounds;
    TRect Shown;  // where the screen shows it: Bounds as the last frame drawn left them
    uint8_t Direction = 0;
    int32_t Speed = 0;
    std::unique_ptr<TFastDIB> Surface;
  };
  void AddSprite();
  bool Gone(const TSprite& s) const;
  // The frames still to come until every sprite is gone.
  int32_t FramesLeft() const;
  // The part of sprite i on the area that no later sprite hides, as far as a
  // rectangle can tell: later sprites lying across its whole height (or
  // width) cut off its ends.
  TRect VisiblePart(size_t i) const;

  std::vector<TSprite> Sprites;
};

void TMoveSmallEffect::AddSprite() {
  TSprite s;
  s.Surface = std::make_unique<TFastDIB>();
  Effects.LoadPictureDIB(*s.Surface, false);
  const int32_t w = s.Surface->Width(), h = s.Surface->RowCount();
  s.Speed = Random(4) + 3;
  s.Bounds = Rect(0, 0, w, h);
  s.Direction = uint8_t(RandomDirection());
  switch (s.Direction) {
    case 1: s.Bounds.Top = ScreenHeight; break;
    case 2: s.Bounds.Top = -h; break;
    case 3: s.Bounds.Left = ScreenWidth; break;
    default: s.Bounds.Left = -w; break;
  }
  // A picture wider (or taller) than the area has no room to be placed at
  // random across its path: it flies through the middle. The draw is made
  // all the same, so the draws that follow do not shift.
  if (s.Direction <= 2) {
    const int32_t room = ScreenWidth - w, left = Random(room);
    s.Bounds.Left = room > 0 ? left : room / 2;
  } else {
    const int32_t room = ScreenHeight - h, top = Random(room);
    s.Bounds.Top = room > 0 ? top : room / 2;
  }
  Sprites.push_back(std::move(s));
}

bool TMoveSmallEffect::Gone(const TSprite& s) const {
  switch (s.Direction) {
    case 1: return s.Bounds.Bottom <= 0;
    case 2: return s.Bounds.Top >= ScreenHeight;
    case 3: return s.Bounds.Right <= 0;
    default: return s.Bounds.Left >= ScreenWidth;
  }
}

int32_t TMoveSmallEffect::FramesLeft() const {
  int32_t frames = 0;
  for (const TSprite& s : Sprites) {
    int32_t way = 0;
    switch (s.Direction) {
      case 1: way = s.Bounds.Bottom; break;
      case 2: way = ScreenHeight - s.Bounds.Top; break;
      case 3: way = s.Bounds.Right; break;
      default: way = ScreenWidth - s.Bounds.Left; break;
    }
    frames = std::max(frames, std::max(0, way + s.Speed - 1) / s.Speed);
  }
  return frames;
}

TRect TMoveSmallEffect::VisiblePart(size_t i) const {
  const TRect& r = Sprites[i].Bounds;
  TRect v = Rect(std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, ScreenWidth),
                 std::min(r.Bottom, ScreenHeight));
  for (size_t j = i + 1; j < Sprites.size() && v.Left < v.Right && v.Top < v.Bottom; ++j) {
    const TRect& o = Sprites[j].Bounds;
    if (o.Top <= v.Top && o.Bottom >= v.Bottom) {
      if (o.Left <= v.Left && o.Right > v.Left) v.Left = std::min(o.Right, v.Right);
      else if (o.Right >= v.Right && o.Left < v.Right) v.Right = std::max(o.Left, v.Left);
    }
    if (o.Left <= v.Left && o.Right >= v.Right) {
      if (o.Top <= v.Top && o.Bottom > v.Top) v.Top = std::min(o.Bottom, v.Bottom);
      else if (o.Bottom >= v.Bottom && o.Top < v.Bottom) v.Bottom = std::max(o.Top, v.Top);
    }
  }
  return v;
}

bool TMoveSmallEffect::Prepare() {
  AddSprite();
  for (int32_t more = Random(10) + 1; more > 0; --more) {
    if (!PrepareStep()) return false;
    AddSprite();
  }
  return true;
}

void TMoveSmallEffect::Run() {
  // The frame is composed on the canvas itself. After the first frame's
  // black, a pixel that no sprite covers any more was covered by some sprite
  // that has moved off it, so blackening the strip each sprite leaves is
  // enough; the sprites are then drawn over it in order.
  // A frame that would reach the screen late is left out: the sprites move
  // on, and the next frame drawn blackens all the strips they have left since
  // the last one drawn (each moves one way only, so that is one strip each).
  bool first = true;
  while (!std::all_of(Sprites.begin(), Sprites.end(), [&](const TSprite& s) { return Gone(s); }) &&
         CanContinue()) {
    for (TSprite& s : Sprites) {
      TRect& r = s.Bounds;
      switch (s.Direction) {
        case 1: r.Top -= s.Speed; break;
        case 2: r.Top += s.Speed; break;
        case 3: r.Left -= s.Speed; break;
        default: r.Left += s.Speed; break;
      }
      r.Right = r.Left + s.Surface->Width();
      r.Bottom = r.Top + s.Surface->RowCount();
    }
    if (!DrawThisFrame(2, FramesLeft())) continue;
    BeginFrame();
    TCanvas& canvas = Canvas();
    if (first) canvas.FillRect(ScreenRect);
    for (TSprite& s : Sprites) {
      const TRect& r = s.Bounds;
      TRect left = s.Shown;  // the strip the sprite leaves
      switch (s.Direction) {
        case 1: left.Top = std::max(left.Top, r.Bottom); break;
        case 2: left.Bottom = std::min(left.Bottom, r.Top); break;
        case 3: left.Left = std::max(left.Left, r.Right); break;
        default: left.Right = std::min(left.Right, r.Left); break;
      }
      if (!first && left.Left < left.Right && left.Top < left.Bottom) canvas.FillRect(left);
      s.Shown = r;
    }
    first = false;
    // Later sprites cover earlier ones, so what they hide need not be drawn.
    for (size_t i = 0; i < Sprites.size(); ++i) {
      const TRect v = VisiblePart(i), &r = Sprites[i].Bounds;
      if (v.Left < v.Right && v.Top < v.Bottom)
        Sprites[i].Surface->DrawRect(canvas, v.Left, v.Top, v.Width(), v.Height(), v.Left - r.Left, v.Top - r.Top);
    }
    EndFrame(1);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewMoveSmallEffect(TEffects& effects) {
  return std::make_unique<TMoveSmallEffect>(effects);
}

}  // namespace nocturne
