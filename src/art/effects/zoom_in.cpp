// The zoom in: the new picture grows from the centre, as a true zoom or as a
// widening window onto it, over black or over the old picture; or the old
// picture shrinks into the centre over the new one.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "art/effects.h"
#include "base/random.h"
#include "gfx/bitmap_helpers.h"

namespace nocturne {
namespace {

class TZoomInEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  bool Prepare() override;
  void Run() override;

 private:
  bool UseBitmaps = false;
  int32_t Variant = 0;
};

// The variant, and the grabs of the old picture it needs: nothing shows yet.
bool TZoomInEffect::Prepare() {
  FitBitmap(Picture, ScreenRect);
  FitBitmap(Buffer, ScreenRect);
  ResizeSurface(BufferDIB, ScreenRect.Right, ScreenRect.Bottom);
  ResizeSurface(PictureDIB, ScreenRect.Right, ScreenRect.Bottom);
  UseBitmaps = Random(2) != 0;
  Variant = Random(3);
  if (Variant == 2) {
    // The old picture shrinks; Buffer and BufferDIB hold the new one.
    GrabScreen(Picture);
    GrabScreenDIB(PictureDIB);
  }
  return true;
}

void TZoomInEffect::Run() {
  const bool reverse = Variant == 2;
  const bool useBitmaps = UseBitmaps;
  // 0: over black; 1: the old picture stays behind the growing one.
  if (Variant == 0) Canvas().FillRect(ScreenRect);

  // An area of no width would give no step and no end; it has nothing to
  // zoom either, so one frame does.
  const double step = ScreenRect.Right > 0 ? ScreenRect.Right / 50000.0 : 1.0;
  // Every frame covers what the one before drew, so one left out is just not drawn.
  int32_t frames = 0;
  for (double z = 0; z < 1; z = std::min(z + step, 1.0)) ++frames;
  double z = 0;
  while (z < 1 && CanContinue()) {
    z = std::min(z + step, 1.0);
    if (!DrawThisFrame(1, --frames)) continue;
    const double d = (reverse ? 1 : 0) - z;
    const int32_t w = std::abs(int32_t(std::lrint(d * ScreenWidth)));
    const int32_t h = std::abs(int32_t(std::lrint(d * ScreenHeight)));
    const TRect r = Rect((ScreenWidth - w) / 2, (ScreenHeight - h) / 2, (ScreenWidth + w) / 2, (ScreenHeight + h) / 2);
    if (useBitmaps) {
      // A window onto the picture, at its place and size.
      if (reverse) DrawPicture(ScreenRect, Buffer);
      Canvas().CopyRect(r, Picture.Canvas(), r);
    } else {
      if (reverse) BufferDIB.Draw(Canvas(), 0, 0);
      PictureDIB.StretchRect(Canvas(), r.Left, r.Top, r.Width(), r.Height(), 0, 0, PictureDIB.Width(),
                             PictureDIB.RowCount());
    }
    Update();
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewZoomInEffect(TEffects& effects) {
  return std::make_unique<TZoomInEffect>(effects);
}

}  // namespace nocturne
