// The roll: a shaded cylinder travels across the screen, laying the new
// picture down behind it (mode 1), or rolls the old picture up and uncovers a
// new one (mode 0). The roll's face shows, mirrored and darkened toward its
// edges, the stretch of picture it is about to cover.
//
// The work is described along the motion (a) and across it (c). A "line" is
// everything at one a: a column when the roll moves sideways, a row when it
// moves up or down. Every surface here keeps that layout, so the screen is
// one of them, and moving left or up only counts the screen's lines from the
// far end.
#include <algorithm>
#include <cstring>
#include <vector>

#include "art/effects.h"
#include "base/random.h"
#include "gfx/bgrx_rows.h"
#include "gfx/filters.h"
#include "gfx/pixel_rows.h"

namespace nocturne {
namespace {

class TRollEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  bool Prepare() override;
  void Run() override;

 private:
  int32_t LinesOf(const TFastDIB& s) const { return Across ? s.Width() : s.RowCount(); }
  int32_t LineLength(const TFastDIB& s) const { return Across ? s.RowCount() : s.Width(); }
  void MakeSurface(TFastDIB& s, int32_t lines) const;
  // Line dstA + k (dstA - k when reversed) of dst takes line srcA + k of src,
  // for k from 0 to count - 1, as far as both have those lines.
  void CopyLines(const TFastDIB& src, int32_t srcA, TFastDIB& dst, int32_t dstA, int32_t count,
                 bool reversed) const;
  void CopyLinesWidening(const TFastDIB& src, int32_t srcA, TFastDIB& dst, int32_t dstA, int32_t k0, int32_t k1,
                         int32_t cross, int32_t dir) const;
  void ClearLines(TFastDIB& dst, int32_t a, int32_t count) const;
  // A picture of the area with its lines counted along the motion: s itself,
  // turned round in place when moving left or up, if it has the area's
  // layout; else a copy in spare.
  TFastDIB& InMotionOrder(TFastDIB& s, TFastDIB& spare) const;
  void DrawShading(int32_t n);
  // Onto the screen, whose lines run the other way when moving left or up.
  void PutLines(const TFastDIB& src, int32_t srcA, int32_t dstA, int32_t count);

  bool Across = true;     // moving left or right
  bool Backward = false;  // moving left or up
  int32_t L = 0;          // the drawing area's length along the motion
  int32_t K = 0;          // and across it
  bool Unroll = false;     // the new picture unrolls over the screen
  TFastDIB Face, Shade, Dark, Roll;
  TFastDIB Reveal;  // what the roll uncovers
  TFastDIB Layer;
};

// Every surface here is new to this effect, so sizing it makes it black.
void TRollEffect::MakeSurface(TFastDIB& s, int32_t lines) const {
  if (Across)
    s.SetSize(lines, -K, 24);
  else
    s.SetSize(K, -lines, 24);
}

void TRollEffect::CopyLines(const TFastDIB& src, int32_t srcA, TFastDIB& dst, int32_t dstA, int32_t count,
                            bool reversed) const {
  // Clip k so that both lines exist.
  const int32_t dir = reversed ? -1 : 1;
  int32_t k0 = std::max(0, -srcA), k1 = std::min(count, LinesOf(src) - srcA);
  if (reversed) {
    k0 = std::max(k0, dstA - LinesOf(dst) + 1);
    k1 = std::min(k1, dstA + 1);
  } else {
    k0 = std::max(k0, -dstA);
    k1 = std::min(k1, LinesOf(dst) - dstA);
  }
  if (k0 >= k1) return;
  const int32_t cross = std::min(LineLength(src), LineLength(dst));
  if (dst.BitCount() == 32) {  // a screen in the X server's pixels; the sources are all 24-bit
    CopyLinesWidening(src, srcA, dst, dstA, k0, k1, cross, dir);
    return;
  }
  if (!Across) {  // lines are rows
    for (int32_t k = k0; k < k1; ++k)
      std::memcpy(pixels::DisplayRow(dst, dstA + dir * k), pixels::DisplayRow(src, srcA + k), 3 * size_t(cross));
    return;
  }
  for (int32_t c = 0; c < cross; ++c) {
    const auto* s = reinterpret_cast<const PixelTriple*>(pixels::DisplayRow(src, c)) + srcA;
    auto* d = reinterpret_cast<PixelTriple*>(pixels::DisplayRow(dst, c)) + dstA;
    if (reversed)
      for (int32_t k = k0; k < k1; ++k) *(d - k) = s[k];
    else
      std::memcpy(d + k0, s + k0, 3 * size_t(k1 - k0));
  }
}

void TRollEffect::CopyLinesWidening(const TFastDIB& src, int32_t srcA, TFastDIB& dst, int32_t dstA, int32_t k0,
                                    int32_t k1, int32_t cross, int32_t dir) const {
  if (!Across) {
    for (int32_t k = k0; k < k1; ++k)
      BgrRowToBgrx(pixels::DisplayRow(src, srcA + k), pixels::DisplayRow(dst, dstA + dir * k), cross, 0);
    return;
  }
  for (int32_t c = 0; c < cross; ++c) {
    const auto* s = reinterpret_cast<const PixelTriple*>(pixels::DisplayRow(src, c)) + srcA;
    auto* d = reinterpret_cast<uint32_t*>(pixels::DisplayRow(dst, c)) + dstA;
    for (int32_t k = k0; k < k1; ++k) d[dir * k] = BgrxOf(s[k]);
  }
}

void TRollEffect::ClearLines(TFastDIB& dst, int32_t a, int32_t count) const {
  const int32_t from = std::max(0, a), to = std::min(LinesOf(dst), a + count);
  if (from >= to) return;
  if (!Across) {
    for (int32_t r = from; r < to; ++r) std::memset(pixels::DisplayRow(dst, r), 0, 3 * size_t(dst.Width()));
    return;
  }
  for (int32_t c = 0; c < dst.RowCount(); ++c)
    std::memset(pixels::DisplayRow(dst, c) + 3 * size_t(from), 0, 3 * size_t(to - from));
}

TFastDIB& TRollEffect::InMotionOrder(TFastDIB& s, TFastDIB& spare) const {
  const int32_t w = Across ? L : K, h = Across ? K : L;
  if (s.Width() != w || s.Height() != -h || s.BitCount() != 24) {
    MakeSurface(spare, L);
    CopyLines(s, 0, spare, Backward ? L - 1 : 0, L, Backward);
    return spare;
  }
  if (!Backward) return s;
  if (Across) {
    for (int32_t c = 0; c < K; ++c) pixels::ReverseTriples(pixels::DisplayRow(s, c), L);
  } else {
    std::vector<uint8_t> line(3 * size_t(K));
    for (int32_t top = 0, bottom = L - 1; top < bottom; ++top, --bottom) {
      uint8_t* a = pixels::DisplayRow(s, top);
      uint8_t* b = pixels::DisplayRow(s, bottom);
      std::memcpy(line.data(), a, line.size());
      std::memcpy(a, b, line.size());
      std::memcpy(b, line.data(), line.size());
    }
  }
  return s;
}

// Grey lines at a = i and a = n - i for i up to n / 2: black at both edges of
// the band, white in its middle.
void TRollEffect::DrawShading(int32_t n) {
  const int32_t h = n / 2;
  const int32_t last = std::min(n, LinesOf(Shade) - 1);
  if (last < 0) return;
  std::vector<uint8_t> level(size_t(last) + 1);
  for (int32_t a = 0; a <= last; ++a) level[size_t(a)] = uint8_t(std::max(0, MulDiv(255, std::min(a, n - a), h)));
  if (!Across) {
    for (int32_t a = 0; a <= last; ++a) std::memset(pixels::DisplayRow(Shade, a), level[size_t(a)], 3 * size_t(K));
    return;
  }
  std::vector<uint8_t> row(3 * level.size());
  for (size_t a = 0; a < level.size(); ++a) row[3 * a] = row[3 * a + 1] = row[3 * a + 2] = level[a];
  for (int32_t c = 0; c < K; ++c) std::memcpy(pixels::DisplayRow(Shade, c), row.data(), row.size());
}

void TRollEffect::PutLines(const TFastDIB& src, int32_t srcA, int32_t dstA, int32_t count) {
  TFastDIB* screen = Canvas().GetTarget();
  if (!screen || (screen->BitCount() != 24 && !pixels::IsBgrx(*screen))) return;
  // Only the drawing area, even when the screen's bitmap is larger.
  if (dstA < 0) {
    srcA -= dstA;
    count += dstA;
    dstA = 0;
  }
  const int32_t to = std::min(dstA + count, L);
  if (to <= dstA) return;
  CopyLines(src, srcA, *screen, Backward ? L - 1 - dstA : dstA, to - dstA, Backward);
}

bool TRollEffect::Prepare() {
  const int32_t direction = RandomDirection();
  Unroll = Random(2) == 1;
  Across = direction >= 3;
  Backward = direction == 1 || direction == 3;
  L = Across ? ScreenWidth : ScreenHeight;
  K = Across ? ScreenHeight : ScreenWidth;
  const int32_t d = ScreenWidth / 6;  // the roll's diameter, whichever way it moves
  if (L <= 0 || K <= 0) return true;  // nothing to roll

  for (TFastDIB* band : {&Roll, &Face, &Dark, &Shade}) MakeSurface(*band, std::max(d, 1));
  DrawShading(d);

  if (Unroll) ResizeSurface(BufferDIB, ScreenWidth, ScreenHeight);  // else the grab below replaces it
  Reveal.SetSize(ScreenWidth, -ScreenHeight, 24);
  Effects.LoadPictureDIB(Reveal, true);
  if (!Unroll) GrabScreenDIB(BufferDIB);  // the old picture, rolled up
  MakeSurface(Layer, L);
  return true;
}

void TRollEffect::Run() {
  if (L <= 0 || K <= 0) return;
  const bool unroll = Unroll;
  TFastDIB& reveal = Reveal;
  const int32_t step = std::max(ScreenWidth / 128, 2);
  const int32_t d = ScreenWidth / 6;
  if (!unroll) BufferDIB.Draw(Canvas(), 0, 0);
  if (Random(4) == 0) {
    if (unroll)
      Canvas().FillRect(ScreenRect);  // the new picture unrolls over black
    else
      reveal.Clear(clBlack);  // the old picture rolls up from black
  }

  // The pictures with their lines counted along the motion.
  TFastDIB pictureSpare, uncoveredSpare;
  TFastDIB& layer = Layer;
  const TFastDIB& picture = InMotionOrder(BufferDIB, pictureSpare);
  const TFastDIB& uncovered = InMotionOrder(reveal, uncoveredSpare);

  // A frame's band: its stretch of the picture turned onto the roll's face,
  // shaded, and laid into layer at q.
  auto turn = [&](int32_t q, int32_t r) {
    if (r > 0) CopyLines(picture, q + r, Face, r - 1, r, true);
    MaskBlend(Face, Dark, Shade, Roll);
    CopyLines(Roll, 0, layer, q, d, false);
  };
  // A frame that would reach the screen late keeps only what later frames
  // read of it: the face's cleared lines and the shading as the roll thins.
  // Its band is turned only when the next frame is drawn and reads a line of
  // it (rolling up, the roll's last line shown is the frame before's). The
  // next frame drawn puts down the strips the frames left out leave as
  // well: the strips of consecutive frames touch, so they are one, from edge.
  bool pending = false, turned = true;
  int32_t edge = 0, lastR = d;
  for (int32_t p = -d; p <= L + step && CanContinue(); p += step) {
    const bool draw = DrawThisFrame(2, (L + step - p) / step);
    const int32_t q = unroll ? p : L - p - d;
    const bool thinning = q >= L - 2 * d;  // the roll thins toward the far end
    const int32_t r = thinning ? (L - q) / 2 : d;
    if (draw && !turned && !unroll) turn(q + step, lastR);
    if (thinning) {
      ClearLines(Face, r, step);
      DrawShading(r);
    }
    if (draw) turn(q, r);
    turned = draw;
    lastR = r;
    if (!pending) edge = unroll ? q - step : q + r + step;
    pending = true;
    if (!draw) continue;
    PutLines(layer, q + 1, q, std::min(r, L - q));  // one line on, as the roll turns
    if (unroll)
      PutLines(picture, edge, edge, q - edge);
    else
      PutLines(uncovered, q + r, q + r, edge - (q + r));
    pending = false;
    EndFrame(1);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewRollEffect(TEffects& effects) {
  return std::make_unique<TRollEffect>(effects);
}

}  // namespace nocturne
