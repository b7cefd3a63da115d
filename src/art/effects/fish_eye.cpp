// The fish-eye: the new picture appears bent through ten fish-eye lenses,
// then through one fewer each tenth of a second, until it stands plain.
#include <algorithm>
#include <array>
#include <cmath>

#include "art/effects.h"
#include "base/random.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TFishEyeEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  // The ten stages take tens of milliseconds: made before the transition's turn.
  bool Prepare() override;
  void Run() override;

 private:
  static constexpr int kStages = 10;
  std::array<TFastDIB, kStages> Stages;
};

// Pictures whose larger side is over this are bent at a size that brings it to this.
constexpr int32_t kWorkSide = 960;

bool TFishEyeEffect::Prepare() {
  const double amount = Random(2) == 0 ? -1.0 : 1.0;
  // Stage i carries the distortion i + 1 times; all at the picture's own size,
  // so only its pixels are bent, not the area's. The stages are made before
  // the first is shown, so a large picture is bent at a working size: the
  // lenses are relative to the picture, and each stage is stretched anyway.
  const int32_t side = std::max(PictureDIB.Width(), PictureDIB.RowCount());
  if (side > kWorkSide) {
    const double scale = double(kWorkSide) / side;
    ResizeSurface(PictureDIB, std::max(1, int32_t(std::lround(PictureDIB.Width() * scale))),
                  std::max(1, int32_t(std::lround(PictureDIB.RowCount() * scale))));
  }
  for (int i = 0; i < kStages; ++i) {
    if (!CanContinue()) return false;
    Stages[i].SetSize(PictureDIB.Width(), PictureDIB.Height(), PictureDIB.BitCount());
    FishEye(i == 0 ? PictureDIB : Stages[i - 1], Stages[i], amount);
    if (!PrepareStep()) return false;
  }
  ResizeSurface(BufferDIB, ScreenWidth, ScreenHeight);
  ResizeSurface(PictureDIB, ScreenWidth, ScreenHeight);
  return true;
}

void TFishEyeEffect::Run() {
  constexpr int64_t kStageMs = 100;
  for (int i = kStages - 1; i >= 0 && CanContinue(); --i) {
    if (i < kStages - 1 && !PaceFrame(kStageMs)) return;
    Stages[i].StretchDraw(PictureDIB.DC(), 0, 0, ScreenWidth, ScreenHeight);
    PictureDIB.Draw(Canvas(), 0, 0);
    Update();
    BeginFrame();  // the next stage waits from the moment this one is shown
  }
  if (!CanContinue()) return;  // stopped: the last stage shown stays
  BufferDIB.Draw(Canvas(), 0, 0);
  Update();
}

}  // namespace

std::unique_ptr<TDrawEffect> NewFishEyeEffect(TEffects& effects) {
  return std::make_unique<TFishEyeEffect>(effects);
}

}  // namespace nocturne
