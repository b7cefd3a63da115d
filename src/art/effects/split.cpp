// The split: three further pictures come in as columns, one after the other
// (the outer ones from above, the middle one from below), stay a moment, and
// then leave over a fourth picture, the outer ones sinking and the middle one
// rising.
#include <algorithm>

#include "art/effects.h"
#include "base/random.h"

namespace nocturne {
namespace {

class TSplitEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  // Four further pictures to load: made ahead.
  bool Prepare() override;
  void Run() override;

 private:
  TFastDIB Backdrop, Columns[3];
};

bool TSplitEffect::Prepare() {
  ResizeSurface(PictureDIB, ScreenRect.Right, ScreenRect.Bottom);
  const int32_t h = ScreenHeight, cw = ScreenWidth / 3;
  TFastDIB& backdrop = Backdrop;
  TFastDIB(&columns)[3] = Columns;
  backdrop.SetSize(ScreenWidth, -h, 24);
  for (TFastDIB& c : columns) c.SetSize(cw, -h, 24);
  // Each load may be a large picture's decode: the keys are heard between them.
  Effects.LoadPictureDIB(backdrop, true);
  for (TFastDIB& c : columns) {
    if (!PrepareStep()) return false;
    Effects.LoadPictureDIB(c, true);
  }

  if (Random(2) == 0) {
    PictureDIB.SetBrush(TBrushStyle::Solid, 0, clBlack);
    PictureDIB.FillRect(Rect(0, 0, PictureDIB.Width(), PictureDIB.RowCount()));
  } else {
    GrabScreenDIB(PictureDIB);
  }
  return true;
}

void TSplitEffect::Run() {
  const int32_t h = ScreenHeight, cw = ScreenWidth / 3;
  TFastDIB& backdrop = Backdrop;
  TFastDIB(&columns)[3] = Columns;
  PictureDIB.Draw(Canvas(), 0, 0);

  for (int32_t i = 0; i < 3; ++i)
    for (int32_t p = h; p >= 0 && CanContinue();) {
      BeginFrame();
      p = std::max(-1, p - 12);
      // The last step (p = -1) would leave the column one line off its place
      // and a line of the step before showing; it lands exactly instead.
      const int32_t at = std::max(p, 0);
      columns[i].Draw(Canvas(), i * cw, i == 1 ? at : -at);
      EndFrame(15);
    }

  Effects.Wait(300);
  for (int32_t p = h; p >= 0 && CanContinue();) {
    BeginFrame();
    p = std::max(-1, p - 12);
    TCanvas& frame = PictureDIB.DC();
    backdrop.Draw(frame, 0, 0);
    columns[0].Draw(frame, 0, h - p);
    columns[1].Draw(frame, cw, p - h);
    columns[2].Draw(frame, 2 * cw, h - p);
    PictureDIB.Draw(Canvas(), 0, 0);
    EndFrame(15);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewSplitEffect(TEffects& effects) {
  return std::make_unique<TSplitEffect>(effects);
}

}  // namespace nocturne
