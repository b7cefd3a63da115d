// The half: a picture cut into two halves that slide like doors. Closing,
// the halves of the new picture come in from both sides and meet in the
// middle; opening, the halves of the old picture leave toward both sides and
// uncover a further picture (or black).
#include <algorithm>

#include "art/effects.h"
#include "art/effects/area_bitmaps.h"
#include "base/random.h"
#include "gfx/bitmap_helpers.h"

namespace nocturne {
namespace {

class THalfEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  // The fitting, a further picture and the grab: made ahead.
  bool Prepare() override;
  void Run() override;

 private:
  bool Overlay = false, Across = false, Background = false, Opening = false;
  int32_t Speed = 0;
};

bool THalfEffect::Prepare() {
  for (TBitmap* b : {&Picture, &Buffer, &Spare}) FitToArea(*b, ScreenRect);
  Overlay = Random(2) == 1;  // the picture stands still and the openings move
  Across = Random(2) == 0;   // halves side by side, moving left and right
  // Below 80 pixels of width the speed would be 0: nothing would move, and a
  // closing would never end.
  Speed = std::max(1, ScreenRect.Right / 80);
  Background = Random(2) != 0;  // the uncovered part shows Spare, else black
  Opening = Random(2) == 0;
  if (Opening) {
    Effects.LoadPicture(Spare, true, {});
    GrabScreen(Buffer);
    Speed = -Speed;
  } else {
    GrabScreen(Spare);
  }
  return true;
}

void THalfEffect::Run() {
  const int32_t w = Picture.Width(), h = Picture.Height();
  const bool overlay = Overlay, across = Across, background = Background, opening = Opening;
  const int32_t speed = Speed;
  const TRect first = across ? Rect(0, 0, w / 2, h) : Rect(0, 0, w, h / 2);
  const TRect second = across ? Rect(w / 2, 0, w, h) : Rect(0, h / 2, w, h);
  int32_t offset = across ? w / 2 : h / 2;
  const int32_t limit = offset;
  if (opening) offset = 0;

  auto frame = [&] {
    offset = std::max(0, offset - speed);
    // Every frame is drawn whole, so one that would be late is simply left out.
    const int32_t after = opening ? (offset <= limit ? (limit - offset) / -speed + 1 : 0) : (offset + speed - 1) / speed;
    if (!DrawThisFrame(3, after)) return;
    BeginFrame();
    const TRect r1 = across ? Rect(-offset, 0, w / 2 - offset, h) : Rect(0, -offset, w, h / 2 - offset);
    const TRect r2 = across ? Rect(w / 2 + offset, 0, w + offset, h) : Rect(0, h / 2 + offset, w, h + offset);
    // The two halves and the opening between them tile the area, so the
    // frame goes straight onto the screen piece by piece, each pixel once,
    // instead of being composed on Picture over a whole background first.
    if (CanContinue()) {
      TCanvas& screen = Canvas();
      const TRect between = across ? Rect(r1.Right, 0, r2.Left, h) : Rect(0, r1.Bottom, w, r2.Top);
      if (background) {
        Spare.Dib().DrawRect(screen, between.Left, between.Top, between.Width(), between.Height(), between.Left,
                             between.Top);
      } else {
        screen.Brush.Style = TBrushStyle::Solid;
        screen.Brush.Color = clBlack;
        screen.FillRect(between);
      }
      for (const auto& [to, from] : {std::pair{r1, overlay ? r1 : first}, std::pair{r2, overlay ? r2 : second}})
        Buffer.Dib().DrawRect(screen, to.Left, to.Top, to.Width(), to.Height(), from.Left, from.Top);
    }
    PaceFrame(2);
  };
  if (opening) {
    while (offset <= limit && CanContinue()) frame();
  } else {
    // The closing does not ask CanContinue: once it may not go on it runs
    // out without drawing or waiting. It shows at least one frame, so that an
    // area too narrow to split still ends on the new picture.
    do frame();
    while (offset > 0);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewHalfEffect(TEffects& effects) {
  return std::make_unique<THalfEffect>(effects);
}

}  // namespace nocturne
