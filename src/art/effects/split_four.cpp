// The split four: four further pictures come in as quarters, one after the
// other (the left ones from the left, the right ones from the right), stay a
// moment, and then fly off diagonally over a fifth picture.
#include <algorithm>

#include "art/effects.h"
#include "base/random.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TSplitFourEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  // Five further pictures to load: made ahead.
  bool Prepare() override;
  void Run() override;

 private:
  TFastDIB Quarters[4], Backdrop;  // top left, top right, bottom left, bottom right
};

bool TSplitFourEffect::Prepare() {
  ResizeSurface(PictureDIB, ScreenRect.Right, ScreenRect.Bottom);
  ResizeSurface(BufferDIB, ScreenRect.Right, ScreenRect.Bottom);
  const int32_t w = PictureDIB.Width(), h = PictureDIB.RowCount();
  const int32_t hw = w / 2, hh = h / 2;
  TFastDIB(&quarters)[4] = Quarters;
  TFastDIB& backdrop = Backdrop;
  for (TFastDIB& q : quarters) q.SetSize(hw, -hh, 24);
  backdrop.SetSize(w, -h, 24);
  // Each load may be a large picture's decode: the keys are heard between them.
  for (TFastDIB* surface : {&quarters[0], &quarters[1], &quarters[2], &quarters[3], &backdrop}) {
    if (surface != &quarters[0] && !PrepareStep()) return false;
    Effects.LoadPictureDIB(*surface, true);
  }

  if (Random(2) == 0)
    PictureDIB.Clear(clBlack);
  else
    GrabScreenDIB(PictureDIB);
  return true;
}

void TSplitFourEffect::Run() {
  const int32_t w = PictureDIB.Width(), h = PictureDIB.RowCount();
  const int32_t hw = w / 2, hh = h / 2;
  TFastDIB(&quarters)[4] = Quarters;
  TFastDIB& backdrop = Backdrop;
  PictureDIB.Draw(Canvas(), 0, 0);
  Update();

  for (int32_t q = 0; q < 4; ++q)
    for (int32_t p = hw; p >= 0 && CanContinue();) {
      BeginFrame();
      p = std::max(-1, p - 8);
      // The last step (p = -1) would leave the quarter one column off its
      // place, over its neighbour; it lands exactly instead.
      const int32_t at = std::max(p, 0);
      const bool right = q % 2 == 1;
      quarters[q].Draw(Canvas(), right ? hw + at : -at, q >= 2 ? hh : 0);
      EndFrame(5);
    }

  Effects.Wait(300);
  FlipHorizontal(quarters[1]);  // the right-hand quarters leave mirrored
  FlipHorizontal(quarters[3]);
  const int32_t d = hw - hh;
  for (int32_t p = hw; p >= 0 && CanContinue();) {
    BeginFrame();
    p = std::max(-1, p - 8);
    TCanvas& frame = PictureDIB.DC();
    backdrop.Draw(frame, 0, 0);
    quarters[0].Draw(frame, p - hw, p - hw);
    quarters[1].Draw(frame, w - p, p - hw);
    quarters[2].Draw(frame, p - hw, h - p + d);
    quarters[3].Draw(frame, w - p, h - p + d);
    PictureDIB.Draw(Canvas(), 0, 0);
    EndFrame(5);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewSplitFourEffect(TEffects& effects) {
  return std::make_unique<TSplitFourEffect>(effects);
}

}  // namespace nocturne
