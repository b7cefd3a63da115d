// The card: the old picture turns away about the centre line like a card
// seen in perspective, and a further picture turns in on its back.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "art/effects.h"
#include "art/effects/turning.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TRotate3DEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  bool Prepare() override;
  void Run() override;

 private:
  void PrepareSurfaces(const TRect& r);
  void Turn(double from, double to);
  // The card at one angle, drawn in strips into BufferDIB.
  void DrawCard(float angle);

  TRect Work;
  int32_t Direction = 0;
  int32_t Strip = 1;
  int32_t W = 0, H = 0, Axis = 0, Across = 0;
  bool Columns = true;  // turning about the vertical centre line
};

void TRotate3DEffect::PrepareSurfaces(const TRect& r) {
  ResizeSurface(BufferDIB, r.Right, r.Bottom);
  ResizeSurface(PictureDIB, r.Right, r.Bottom);
  FitBitmap(Picture, r);
  FitBitmap(Buffer, r);
}

// Rounds half to even, kept within a range where a stretch's sizes cannot overflow.
int32_t Round(double v) {
  if (!(std::fabs(v) < 1e8)) return v < 0 ? -100'000'000 : 100'000'000;
  return turning::RoundEven(v);
}

void TRotate3DEffect::DrawCard(float angle) {
  BufferDIB.Clear(clBlack);
  if (W <= 0 || H <= 0) return;
  const int32_t last = (Columns ? W : H) - 1;
  const double s = std::sin(double(angle));
  int32_t previous = 0;
  for (int32_t i = 0; i <= last && CanContinue(); i += Strip) {
    const double d = (Direction == 1 || Direction == 3) ? i - Axis : Axis - i;
    const double z = d * s;
    const double a = std::atan(d / W);
    const double divisor = std::sin(std::numbers::pi / 2 - double(angle) - a);
    const double l = divisor == 0 ? z : z / divisor;
    const double m = std::cos(a) * l;
    int32_t x = (s == 0 ? Round(d) : Round(m / s)) + Axis;
    const int32_t k = W + m == 0 ? Round(double(Across) * W) : Round(Across * W / (W + m));
    const int32_t sense = x < previous ? -1 : 1;
    // Close the gaps at the card's two edges.
    if (sense > 0) {
      if (x <= 0 && 0 <= x + Strip) x = 0;
      if (x <= last && last <= x + Strip) x = last - Strip;
    } else {
      if (x - Strip <= 0 && 0 <= x) x = Strip;
      if (x - Strip <= last && last <= x) x = last;
    }
    previous = x;
    if (Columns) {
      PictureDIB.StretchRect(BufferDIB.DC(), i, Across - k, Strip, 2 * k + 1, x, 0, Strip * sense, H - 1);
    } else {
      PictureDIB.StretchRect(BufferDIB.DC(), Across - k, i, 2 * k + 1, Strip, 0, x, W - 1, Strip * sense);
    }
  }
}

void TRotate3DEffect::Turn(double from, double to) {
  const float step = float(std::numbers::pi / 36);  // 5 degrees
  for (float a = float(from); a <= to && CanContinue(); a += step) {
    BeginFrame();
    if (a + step >= to) a = float(to);  // the last frame of a turn lies exactly on its end
    DrawCard(a);
    BufferDIB.StretchRect(Canvas(), 0, 0, ScreenRect.Right, ScreenRect.Bottom, 0, 0, BufferDIB.Width(),
                          BufferDIB.RowCount());
    EndFrame(10);
  }
}

bool TRotate3DEffect::Prepare() {
  Work = ScreenRect;
  PrepareSurfaces(Work);
  GrabScreenDIB(PictureDIB);
  if (ScreenRect.Right >= 1023) {
    const turning::TWorkSize size = turning::WorkSize(ScreenRect);
    Work = Rect(0, 0, size.Width, size.Height);
    PrepareSurfaces(Work);
  }
  Strip = std::max(1, Work.Right / 170);
  W = Picture.Width();
  H = Picture.Height();
  Direction = RandomDirection();
  Columns = Direction == 3 || Direction == 4;
  Axis = Columns ? W / 2 : H / 2;
  Across = Columns ? H / 2 : W / 2;
  // Flipped so that the mirrored mapping of the strips shows the pictures upright.
  if (Direction == 4) FlipHorizontal(PictureDIB);
  if (Direction == 2) FlipVertical(PictureDIB);
  return true;
}

void TRotate3DEffect::Run() {
  Turn(0, std::numbers::pi / 2);
  if (!CanContinue()) return;
  Effects.LoadPictureDIB(PictureDIB, true);
  if (Direction == 3) FlipHorizontal(PictureDIB);
  if (Direction == 1) FlipVertical(PictureDIB);
  Turn(std::numbers::pi / 2, std::numbers::pi);
}

}  // namespace

std::unique_ptr<TDrawEffect> NewRotate3DEffect(TEffects& effects) {
  return std::make_unique<TRotate3DEffect>(effects);
}

}  // namespace nocturne
