// The crunch: a picture squeezed toward the centre line until it vanishes,
// and another expanded out of it. With one picture the old one is squeezed
// away and the new one grows on black; with two, a further picture grows over
// the old one, or the old one is squeezed away over a further picture.
#include <algorithm>

#include "art/effects.h"
#include "art/effects/area_bitmaps.h"
#include "base/random.h"
#include "gfx/bitmap_helpers.h"

namespace nocturne {
namespace {

class TCrunchEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  bool Prepare() override;
  void Run() override;

 private:
  void ChoosePictures();
  TRect SqueezedRect();
  void DrawFrame(const TRect& r);

  int32_t W = 0, H = 0;
  bool Across = false;       // squeezed sideways toward a vertical line
  bool TwoPictures = false;  // a further picture instead of black
  bool Phase2 = false;       // the squeezing is over and the growing has begun
  int32_t Size = 0;          // what is left of the picture's extent across the line
  int32_t Half = 0;          // with the old picture over a further one: where the squeeze ends
};

// With two pictures, either only the growing half runs (a further picture
// over the old one) or only the squeezing half (the old picture over a
// further one).
void TCrunchEffect::ChoosePictures() {
  TwoPictures = Random(2) == 1;
  if (!TwoPictures) return;
  if (Random(2) == 0) {
    Size /= 2;
    Effects.LoadPicture(Picture, true, {});
  } else {
    Half = Size;
    GrabScreen(Picture);
    Effects.LoadPicture(Buffer, true, {});
  }
}

// Where the picture goes this frame: a band round the centre line that
// narrows while squeezing, then widens once its edges have crossed.
TRect TCrunchEffect::SqueezedRect() {
  TRect r;
  if (Across) {
    r = Rect(W - Size, 0, Size, H);
    if (r.Left > r.Right || Phase2) {
      r = Rect(Size, 0, W - Size, H);
      Phase2 = true;
    }
  } else {
    r = Rect(0, H - Size, W, Size);
    if (r.Top > r.Bottom || Phase2) {
      r = Rect(0, Size, W, H - Size);
      Phase2 = true;
    }
  }
  return Rect(std::clamp(r.Left, 0, W), std::clamp(r.Top, 0, H), std::clamp(r.Right, 0, W), std::clamp(r.Bottom, 0, H));
}

// The frame goes straight onto the canvas, each pixel once: the picture
// squeezed into r, and around it black or the picture behind.
void TCrunchEffect::DrawFrame(const TRect& r) {
  TCanvas& screen = Canvas();
  const TRect around[2] = {Across ? Rect(0, 0, r.Left, H) : Rect(0, 0, W, r.Top),
                           Across ? Rect(std::max(r.Left, r.Right), 0, W, H) : Rect(0, std::max(r.Top, r.Bottom), W, H)};
  for (const TRect& a : around) {
    if (a.Width() <= 0 || a.Height() <= 0) continue;
    if (TwoPictures) {
      Buffer.Dib().DrawRect(screen, a.Left, a.Top, a.Width(), a.Height(), a.Left, a.Top);
    } else {
      screen.Brush.Style = TBrushStyle::Solid;
      screen.Brush.Color = clBlack;
      screen.FillRect(a);
    }
  }
  const TBitmap& squeezed = TwoPictures || Phase2 ? Picture : Buffer;
  squeezed.Dib().StretchDraw(screen, r.Left, r.Top, r.Width(), r.Height());
}

bool TCrunchEffect::Prepare() {
  for (TBitmap* b : {&Picture, &Buffer}) FitToArea(*b, ScreenRect);
  W = Picture.Width(), H = Picture.Height();
  GrabScreen(Buffer);
  Across = Random(2) == 0;
  Size = Across ? W : H;
  ChoosePictures();
  return true;
}

void TCrunchEffect::Run() {
  // Below 25 pixels of width the step would be 0 and the squeeze would never end.
  const int32_t step = std::max(1, ScreenWidth / 25);

  // The frames still to come once Size has taken its step: until Size passes
  // 0, or the squeeze is complete and the further picture shows whole.
  const auto framesAfter = [&] {
    int32_t n = 0;
    for (int32_t s = Size; s >= 0;) {
      s -= step;
      ++n;
      if (s >= 1 && s <= Half / 2) return n + 1;
    }
    return n;
  };
  while (Size >= 0 && CanContinue()) {
    Size -= step;
    const TRect r = SqueezedRect();  // also where the growing begins, so asked in every frame
    const bool complete = Size >= 1 && Size <= Half / 2;
    if (DrawThisFrame(2, complete ? 1 : framesAfter())) {
      BeginFrame();
      if (CanContinue()) DrawFrame(r);
      PaceFrame(1);
    }
    if (complete) {
      DrawThisFrame(1, 0);
      DrawPicture(ScreenRect, Buffer);  // the squeeze is complete: the further picture whole
      ProcessMessages();
      return;
    }
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewCrunchEffect(TEffects& effects) {
  return std::make_unique<TCrunchEffect>(effects);
}

}  // namespace nocturne
