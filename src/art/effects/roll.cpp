// The roll: a shaded cylinder travels across the screen, laying the new
// picture down behind it (mode 1), or rolls the old picture up and uncovers a
// new one (mode 0). The roll's face shows, mirrored and darkened toward its
// edges, the stretch of picture it is about to cover.
//
// All the work is done in "roll space": a runs along the motion (x of the
// work surfaces), c across it (their y). Each of the four directions is then
// only a different way of copying roll-space columns onto the screen, so the
// four are exact mirror images and transpositions of one another.
#include <algorithm>
#include <cstring>

#include "art/effects.h"
#include "gfx/filters.h"
#include "gfx/pixel_rows.h"
#include "gfx/random.h"

namespace nocturne {
namespace {

class TRollEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override;

 private:
  void ToRollSpace(const TFastDIB& screen, TFastDIB& out) const;
  // Columns [srcA, srcA + len) of a roll-space surface onto the screen at dstA.
  void PutColumns(const TFastDIB& source, int32_t srcA, int32_t dstA, int32_t len);
  void DrawShading(int32_t n);
  void MirrorIntoFace(const TFastDIB& source, int32_t from, int32_t length);

  int32_t Direction = 4;
  int32_t L = 0;  // length of the drawing area along the motion
  int32_t K = 0;  // and across it
  int32_t D = 0;  // the roll's diameter
  TFastDIB Face, Shade, Dark, Roll;
};

void TRollEffect::ToRollSpace(const TFastDIB& screen, TFastDIB& out) const {
  out.SetSize(L, -K, 24);
  out.Clear(clBlack);
  const int32_t sw = std::min(screen.Width(), ScreenWidth);
  const int32_t sh = std::min(screen.RowCount(), ScreenHeight);
  if (Direction >= 3) {  // rows stay rows; direction 3 reverses them
    for (int32_t y = 0; y < std::min(sh, K); ++y) {
      const auto* src = reinterpret_cast<const PixelTriple*>(pixels::DisplayRow(screen, y));
      auto* dst = reinterpret_cast<PixelTriple*>(pixels::DisplayRow(out, y));
      if (Direction == 4)
        std::memcpy(dst, src, sizeof(PixelTriple) * size_t(std::min(sw, L)));
      else
        for (int32_t x = 0; x < std::min(sw, L); ++x) dst[L - 1 - x] = src[x];
    }
    return;
  }
  // Vertical motion: screen row y is roll-space column a (reversed for direction 1).
  for (int32_t y = 0; y < std::min(sh, L); ++y) {
    const auto* src = reinterpret_cast<const PixelTriple*>(pixels::DisplayRow(screen, y));
    const int32_t a = Direction == 2 ? y : L - 1 - y;
    for (int32_t c = 0; c < std::min(sw, K); ++c)
      reinterpret_cast<PixelTriple*>(pixels::DisplayRow(out, c))[a] = src[c];
  }
}

void TRollEffect::PutColumns(const TFastDIB& source, int32_t srcA, int32_t dstA, int32_t len) {
  // Clip to the source's columns and to the drawing area.
  const int32_t skip = std::max({0, -srcA, -dstA});
  len = std::min({len, source.Width() - srcA, L - dstA});
  if (len <= skip) return;
  TFastDIB* target = Canvas().GetTarget();
  if (!target || target->BitCount() != 24) return;
  const int32_t tw = target->Width(), th = target->RowCount();
  const int32_t rows = std::min(K, source.RowCount());
  if (Direction >= 3) {
    for (int32_t c = 0; c < std::min(rows, th); ++c) {
      const auto* src = reinterpret_cast<const PixelTriple*>(pixels::DisplayRow(source, c)) + srcA;
      auto* dst = reinterpret_cast<PixelTriple*>(pixels::DisplayRow(*target, c));
      for (int32_t k = skip; k < len; ++k) {
        const int32_t x = Direction == 4 ? dstA + k : L - 1 - dstA - k;
        if (x < tw) dst[x] = src[k];
      }
    }
    return;
  }
  for (int32_t k = skip; k < len; ++k) {
    const int32_t y = Direction == 2 ? dstA + k : L - 1 - dstA - k;
    if (y >= th) continue;
    auto* dst = reinterpret_cast<PixelTriple*>(pixels::DisplayRow(*target, y));
    for (int32_t c = 0; c < std::min(rows, tw); ++c)
      dst[c] = reinterpret_cast<const PixelTriple*>(pixels::DisplayRow(source, c))[srcA + k];
  }
}

// Grey lines across the band at a = i and a = n - i: black at both edges, white in the middle.
void TRollEffect::DrawShading(int32_t n) {
  const int32_t h = n / 2;
  for (int32_t i = 0; i <= h; ++i) {
    const auto level = uint8_t(std::max(0, MulDiv(255, i, h)));
    for (const int32_t a : {i, n - i}) {
      if (a < 0 || a >= Shade.Width()) continue;
      for (int32_t c = 0; c < K; ++c) reinterpret_cast<PixelTriple*>(pixels::DisplayRow(Shade, c))[a] = {level, level, level};
    }
  }
}

// Face columns [0, length) get source columns [from, from + length) in reverse order.
void TRollEffect::MirrorIntoFace(const TFastDIB& source, int32_t from, int32_t length) {
  length = std::min(length, Face.Width());
  for (int32_t c = 0; c < K; ++c) {
    const auto* src = reinterpret_cast<const PixelTriple*>(pixels::DisplayRow(source, c));
    auto* dst = reinterpret_cast<PixelTriple*>(pixels::DisplayRow(Face, c));
    for (int32_t j = 0; j < length; ++j) {
      const int32_t s = from + length - 1 - j;
      if (s >= 0 && s < source.Width()) dst[j] = src[s];
    }
  }
}

void TRollEffect::Run() {
  Direction = RandomDirection();
  const bool unroll = Random(2) == 1;  // mode 1: the new picture unrolls over the screen
  const bool horizontal = Direction >= 3;
  L = horizontal ? ScreenWidth : ScreenHeight;
  K = horizontal ? ScreenHeight : ScreenWidth;
  const int32_t step = std::max(ScreenWidth / 128, 2);
  D = ScreenWidth / 6;
  if (L <= 0 || K <= 0) return;

  for (TFastDIB* band : {&Roll, &Face, &Dark, &Shade}) {
    band->SetSize(std::max(D, 1), -K, 24);
    band->Clear(clBlack);
  }
  DrawShading(D);

  ResizeSurface(BufferDIB, ScreenWidth, ScreenHeight);
  TFastDIB reveal;
  reveal.SetSize(ScreenWidth, -ScreenHeight, 24);
  Effects.LoadPictureDIB(reveal, true);
  if (!unroll) {
    GrabScreenDIB(BufferDIB);  // the old picture, rolled up
    BufferDIB.Draw(Canvas(), 0, 0);
  }
  if (Random(4) == 0) {
    if (unroll)
      Canvas().FillRect(ScreenRect);  // the new picture unrolls over black
    else
      reveal.Clear(clBlack);  // the old picture rolls up from black
  }

  TFastDIB picture, layer, uncovered;
  ToRollSpace(BufferDIB, picture);
  ToRollSpace(reveal, uncovered);
  layer.SetSize(L, -K, 24);
  layer.Clear(clBlack);

  for (int32_t p = -D; p <= L + step && CanContinue(); p += step) {
    const int32_t q = unroll ? p : L - p - D;
    int32_t r = D;
    if (q >= L - 2 * D) {  // the roll thins toward the far end
      r = (L - q) / 2;
      Face.SetBrush(TBrushStyle::Solid, 0, clBlack);
      Face.FillRect(Bounds(r, 0, step, K));
      DrawShading(r);
    }
    MirrorIntoFace(picture, q + r, r);
    MaskBlend(Face, Dark, Shade, Roll);
    // The band into the layer, then the layer (one pixel on) onto the screen.
    for (int32_t c = 0; c < K; ++c) {
      const auto* src = reinterpret_cast<const PixelTriple*>(pixels::DisplayRow(Roll, c));
      auto* dst = reinterpret_cast<PixelTriple*>(pixels::DisplayRow(layer, c));
      for (int32_t j = std::max(0, -q); j < D && q + j < L; ++j) dst[q + j] = src[j];
    }
    PutColumns(layer, q + 1, q, std::min(r, L - q));
    if (unroll)
      PutColumns(picture, q - step, q - step, step);
    else
      PutColumns(uncovered, q + r, q + r, step);
    EndFrame(1);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewRollEffect(TEffects& effects) {
  return std::make_unique<TRollEffect>(effects);
}

}  // namespace nocturne
