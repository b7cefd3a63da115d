// The flip zoom: the new picture grows from the centre while turning over
// like a card, about the vertical and the horizontal axis in turn, showing
// its mirror image as its back; from 84 % of its size on it grows unturned.
#include <algorithm>
#include <cmath>

#include "art/effects.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TFlipZoomEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  bool Prepare() override {
    FitPictures();
    FlipHorizontal(PictureDIB);
    return true;
  }
  void Run() override;
};

void TFlipZoomEffect::Run() {
  // Extended precision, so that a half turn of ten steps of 0.1 ends exactly
  // on -1 or 1 after 20 frames, and the zoom takes its hundred steps.
  long double zoom = 0;
  long double scaleX = 1, scaleY = 1, stepX = -0.1L, stepY = -0.1L;
  bool turningX = true;  // the horizontal scale changes first

  // One half turn of a scale: returns true when it has reached -1 or 1.
  const auto turn = [](long double& scale, long double& step) {
    scale += step;
    if (scale > -1 && scale < 1) return false;
    step = -step;
    scale = std::clamp(scale, -1.0L, 1.0L);
    return true;
  };
  // The zoom adds up the same way below, so the frames still to come are
  // known; a frame left out only turns and grows the numbers.
  int32_t frames = 0;
  for (long double z = 0; z < 1; z = std::min(z + 0.01L, 1.0L)) ++frames;
  while (zoom < 1 && CanContinue()) {
    // The last step lands on 1 exactly rather than a hair beyond it, so the
    // last frame is the picture at the area's size, not 1 % larger and cropped.
    zoom = std::min(zoom + 0.01L, 1.0L);
    auto w = int32_t(std::lrint(ScreenWidth * zoom)), h = int32_t(std::lrint(ScreenHeight * zoom));
    if (turningX ? turn(scaleX, stepX) : turn(scaleY, stepY)) turningX = !turningX;
    if (!DrawThisFrame(20, --frames)) continue;
    if (zoom < 0.84L) {
      w = int32_t(std::lrint(w * scaleX));
      h = int32_t(std::lrint(h * scaleY));
    }
    Canvas().FillRect(Rect(0, 0, ScreenWidth, ScreenHeight));
    const TRect r = Rect((ScreenWidth - w) / 2, (ScreenHeight - h) / 2, (ScreenWidth + w) / 2, (ScreenHeight + h) / 2);
    // Drawn from the right edge leftward: the mirrored picture shows the
    // right way round while the scale is positive.
    PictureDIB.StretchDraw(Canvas(), r.Right, r.Top, r.Left - r.Right, r.Bottom - r.Top);
    Update();
    Pause(18);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewFlipZoomEffect(TEffects& effects) {
  return std::make_unique<TFlipZoomEffect>(effects);
}

}  // namespace nocturne
