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

void TZoomOutEffect::Run() {
  while (ScreenRect.Width() > ScreenWidth && CanContinue()) {
    ScreenRect.Left = std::min(ScreenRect.Left + kStep, 0);
    ScreenRect.Right = std::max(ScreenRect.Right - kStep, ScreenWidth);
    ScreenRect.Top = std::min(ScreenRect.Top + kStep, 0);
    ScreenRect.Bottom = std::max(ScreenRect.Bottom - kStep, ScreenHeight);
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
