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
  bool Prepare() override;
  void Run() override;

 private:
  struct TCircle {
    TRect Bounds;
    int32_t Radius = 0;
  };
  void TakePictures();
  void PlaceCircles();
  void AddCircle(int32_t x, int32_t y);
  int32_t AdaptStep(int32_t step, int64_t& lastFrameMs) const;
  bool TakesPart(const TCircle& c) const;
  void DrawMask(const std::vector<TCircle>& circles);
  bool Move(int32_t step);
  int32_t FramesAfter(int32_t step);

  int32_t Direction = 1;  // +1 circles grow over the old picture, -1 they shrink
  int32_t Rings = 15;
  // A is what the circles show, B what lies outside them.
  TFastDIB* A = &PictureDIB;
  TFastDIB* B = &BufferDIB;
  TFastDIB MaskDIB;  // grey: how much of A shows
  TFastDIB FrameDIB;
  std::vector<TCircle> Circles;
};

// The old picture is grabbed over one of A and B; only the other is the new
// picture stretched. The mask is cleared and the frame blended whole before
// either is shown, so they need the size and not the picture.
void TCircleEffect::TakePictures() {
  PictureRect = ScreenRect;
  ResizeSurface(Direction > 0 ? *A : *B, ScreenRect.Right, ScreenRect.Bottom);
  GrabScreenDIB(Direction > 0 ? *B : *A);
  MaskDIB.CopyFrom(*A, false);
  FrameDIB.CopyFrom(*A, false);
}

// One to five circles at random places, or one in the centre.
void TCircleEffect::PlaceCircles() {
  if (Random(2) == 0) {
    const int32_t count = Random(5);
    for (int32_t i = 0; i <= count; ++i) {
      const int32_t y = Random(A->RowCount()) + 1;
      const int32_t x = Random(A->Width()) + 1;
      AddCircle(x, y);
    }
  } else {
    AddCircle(ScreenWidth / 2, ScreenHeight / 2);
  }
}

// A circle's radius reaches the farthest corner; a shrinking one starts there.
void TCircleEffect::AddCircle(int32_t x, int32_t y) {
  const int32_t width = A->Width(), height = A->RowCount();
  TCircle c;
  c.Bounds = Rect(x, y, x, y);
  c.Radius = Distance(std::max(x, width - x), std::max(y, height - y));
  if (Direction < 0) c.Bounds = Rect(x - c.Radius, y - c.Radius, x + c.Radius, y + c.Radius);
  Circles.push_back(c);
}

// The step grows by one while frames take longer than 40 ms and falls to 1
// while they are quicker, so a slow machine or a large screen does not crawl.
int32_t TCircleEffect::AdaptStep(int32_t step, int64_t& lastFrameMs) const {
  const int64_t now = Effects.Loop().NowMs();
  step = now - lastFrameMs > 40 ? step + 1 : std::max(1, step - 1);
  lastFrameMs = now;
  return step;
}

// A growing circle takes part until it has passed its corners, a shrinking
// one until it has shrunk some way below nothing.
bool TCircleEffect::TakesPart(const TCircle& c) const {
  const int32_t width = c.Bounds.Width();
  return Direction > 0 ? width < 2 * c.Radius + Rings + 100 : width >= -6 * Rings;
}

// Draws a frame's mask: each circle taking part a white disc inside rings
// that darken outward, later circles over earlier ones ring by ring.
void TCircleEffect::DrawMask(const std::vector<TCircle>& circles) {
  MaskDIB.Clear(clBlack);
  for (int32_t i = 1; i <= Rings; ++i) {
    const int32_t level = MulDiv(255, i, Rings);
    const TColor grey = RGBColor(uint8_t(level), uint8_t(level), uint8_t(level));
    MaskDIB.SetPen(TPenStyle::Solid, 2, grey);
    MaskDIB.SetBrush(i == Rings ? TBrushStyle::Solid : TBrushStyle::Clear, 0, grey);
    for (const TCircle& c : circles) {
      const TRect& r = c.Bounds;
      if (TakesPart(c) && r.Left + i <= r.Right - i) MaskDIB.Ellipse(r.Left + i, r.Top + i, r.Right - i, r.Bottom - i);
    }
  }
}

// Moves every circle still taking part by step. Returns whether the wipe is
// over: a growing circle has passed its corners, or no shrinking one is left.
bool TCircleEffect::Move(int32_t step) {
  bool done = false, alive = false;
  const int32_t grow = Direction > 0 ? step : -step;
  for (TCircle& c : Circles) {
    if (!TakesPart(c)) {
      if (Direction > 0) done = true;
      continue;
    }
    if (Direction < 0) alive = true;
    TRect& r = c.Bounds;
    r = Rect(r.Left - grow, r.Top - grow, r.Right + grow, r.Bottom + grow);
  }
  return done || (Direction < 0 && !alive);
}

// The frames still to come after one that is not the wipe's end, when every
// frame takes under 40 ms, as frames left out do: the step falls by one a
// frame. Slower frames raise the step, and the wipe then ends sooner.
int32_t TCircleEffect::FramesAfter(int32_t step) {
  const std::vector<TCircle> now = Circles;
  int32_t frames = 1;  // the new picture whole, after the end
  for (bool done = false; !done; ++frames) {
    step = std::max(1, step - 1);
    done = Move(step);
  }
  Circles = now;
  return frames;
}

bool TCircleEffect::Prepare() {
  Direction = Random(2) == 0 ? 1 : -1;
  TakePictures();
  PlaceCircles();
  Rings = Random(4) == 0 ? 1 : 15;
  if (Random(4) == 0) (Random(2) == 0 ? A : B)->Clear(clBlack);  // to or from black
  return true;
}

void TCircleEffect::Run() {
  int32_t step = ScreenWidth / 20;
  bool done = false;
  int64_t lastFrameMs = Effects.Loop().NowMs();
  // A frame left out only moves the circles. The frame that finds the wipe
  // over shows the one before it again, so that one is blended then if it
  // was left out.
  std::vector<TCircle> before, previous;
  bool blended = true;
  while (!done && CanContinue()) {
    step = AdaptStep(step, lastFrameMs);
    before = Circles;
    done = Move(step);
    const bool draw = DrawThisFrame(1, done ? 1 : FramesAfter(step));
    if (draw && (!done || !blended)) {
      DrawMask(done ? previous : before);
      MaskBlend(*A, *B, MaskDIB, FrameDIB);
    }
    blended = draw;
    std::swap(previous, before);
    if (!draw) continue;
    FrameDIB.StretchDraw(Canvas(), ScreenRect.Left, ScreenRect.Top, ScreenWidth, ScreenHeight);
    Update();
  }
  if (!done) return;  // stopped: the last frame stays
  DrawThisFrame(1, 0);
  (Direction > 0 ? A : B)->Draw(Canvas(), 0, 0);
  Update();
}

}  // namespace

std::unique_ptr<TDrawEffect> NewCircleEffect(TEffects& effects) {
  return std::make_unique<TCircleEffect>(effects);
}

}  // namespace nocturne
