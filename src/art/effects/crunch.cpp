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
  void Run() override;
};

void TCrunchEffect::Run() {
  for (TBitmap* b : {&Picture, &Buffer}) FitToArea(*b, ScreenRect);
  const int32_t w = Picture.Width(), h = Picture.Height();
  GrabScreen(Buffer);
  const bool across = Random(2) == 0;  // squeezed sideways toward a vertical line
  int32_t size = across ? w : h;
  // Below 25 pixels of width the step would be 0 and the squeeze would never end.
  const int32_t step = std::max(1, ScreenWidth / 25);
  bool phase2 = false;  // the squeezing is over and the growing has begun
  const bool twoPictures = Random(2) == 1;
  int32_t half = 0;
  if (twoPictures) {
    if (Random(2) == 0) {
      size /= 2;  // only the growing half: a further picture over the old one
      Effects.LoadPicture(Picture, true, {});
    } else {
      half = size;  // only the squeezing half: the old picture over a further one
      GrabScreen(Picture);
      Effects.LoadPicture(Buffer, true, {});
    }
  }

  while (size >= 0 && CanContinue()) {
    BeginFrame();
    size -= step;
    TRect r;
    if (across) {
      r = Rect(w - size, 0, size, h);
      if (r.Left > r.Right || phase2) {
        r = Rect(size, 0, w - size, h);
        phase2 = true;
      }
    } else {
      r = Rect(0, h - size, w, size);
      if (r.Top > r.Bottom || phase2) {
        r = Rect(0, size, w, h - size);
        phase2 = true;
      }
    }
    r = Rect(std::clamp(r.Left, 0, w), std::clamp(r.Top, 0, h), std::clamp(r.Right, 0, w), std::clamp(r.Bottom, 0, h));
    // The frame goes straight onto the canvas, each pixel once: the picture
    // squeezed into R, and around it black or the picture behind.
    if (CanContinue()) {
      TCanvas& screen = Canvas();
      const TRect around[2] = {across ? Rect(0, 0, r.Left, h) : Rect(0, 0, w, r.Top),
                               across ? Rect(std::max(r.Left, r.Right), 0, w, h)
                                      : Rect(0, std::max(r.Top, r.Bottom), w, h)};
      for (const TRect& a : around) {
        if (a.Width() <= 0 || a.Height() <= 0) continue;
        if (twoPictures) {
          Buffer.Dib().DrawRect(screen, a.Left, a.Top, a.Width(), a.Height(), a.Left, a.Top);
        } else {
          screen.Brush.Style = TBrushStyle::Solid;
          screen.Brush.Color = clBlack;
          screen.FillRect(a);
        }
      }
      const TBitmap& squeezed = twoPictures || phase2 ? Picture : Buffer;
      squeezed.Dib().StretchDraw(screen, r.Left, r.Top, r.Width(), r.Height());
    }
    PaceFrame(1);
    if (size >= 1 && size <= half / 2) {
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
