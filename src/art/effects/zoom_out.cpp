// The zoom out: a further picture starts enlarged far beyond the drawing area
// and shrinks, 50 pixels per side a frame, until it just fills it.
#include <algorithm>

#include "art/effects.h"

namespace nocturne {
namespace {

class TZoomOutEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  bool Prepare() override;
  void Run() override;
};

constexpr int32_t kStart = 10000, kStep = 50;

bool TZoomOutEffect::Prepare() {
  FitPictures();
  // The zoom rectangle: 10000 pixels beyond every side of the area at first.
  ScreenRect = Rect(-kStart, -kStart, ScreenWidth + kStart, ScreenHeight + kStart);
  ResizeSurface(BufferDIB, ScreenWidth, ScreenHeight);
  Effects.LoadPictureDIB(PictureDIB, true);
  return true;
}

// The rectangle a frame shrinks the zoom rectangle to.
TRect Shrunk(TRect r, int32_t width, int32_t height) {
  r.Left = std::min(r.Left + kStep, 0);
  r.Right = std::max(r.Right - kStep, width);
  r.Top = std::min(r.Top + kStep, 0);
  r.Bottom = std::max(r.Bottom - kStep, height);
  return r;
}

void TZoomOutEffect::Run() {
  // Each frame draws the whole area anew, so one left out is just not drawn.
  int32_t frames = 0;
  for (TRect r = ScreenRect; r.Width() > ScreenWidth; r = Shrunk(r, ScreenWidth, ScreenHeight)) ++frames;
  while (ScreenRect.Width() > ScreenWidth && CanContinue()) {
    ScreenRect = Shrunk(ScreenRect, ScreenWidth, ScreenHeight);
    if (!DrawThisFrame(2, --frames)) continue;
    PictureDIB.StretchDraw(BufferDIB.DC(), ScreenRect.Left, ScreenRect.Top, ScreenRect.Width(), ScreenRect.Height());
    BufferDIB.Draw(Canvas(), 0, 0);
    Update();
    ProcessMessages();
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewZoomOutEffect(TEffects& effects) {
  return std::make_unique<TZoomOutEffect>(effects);
}

}  // namespace nocturne
