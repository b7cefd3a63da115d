// The radar: one beam, or four, sweep clockwise round the centre and leave
// the new picture behind them.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "art/effects.h"
#include "base/random.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/pixel_rows.h"

namespace nocturne {
namespace {

class TRadarEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  bool Prepare() override;
  void Run() override;

 private:
  // A beam: the angle it lags behind the first, where its wedge starts (a
  // point, and radians clockwise from straight up), where it ends now, and
  // the pixels its pie can touch.
  struct TBeam {
    double Behind;
    TPoint Start;
    double StartAngle;
    TPoint End;
    TRect Reach;
  };
  void TakePictures();
  void PlaceBeams(bool four);
  TPoint BeamPoint(double angle) const;
  void MoveBeams(double angle, double sweep);
  void DrawSweep(bool firstFrame);

  // White parts of the mask show the new picture; Frame is the blend.
  std::unique_ptr<TBitmap> Mask, Frame, White;
  bool InClips = false;  // the frame is blended only where the beams moved
  int32_t Cx = 0, Cy = 0, R = 0;
  double Sweep = 0, Step = 0;  // each beam's sweep, and its step a frame
  std::vector<TBeam> Beams;
  std::vector<TRect> Clips;  // where this frame differs from the one before
};

// A frame differs from the one before only where a beam has moved: the
// wedges only grow, and each pixel of the mask ends as the same pies leave it
// wherever no beam's edge came near. So the pies are drawn, and the frame
// blended, only in clips round each beam's move: rows in bands, and in each
// band the columns that the move can reach.
constexpr int32_t kBandRows = 16;
// The pen's radii and the rounding of their ends stray from the exact
// radials by less than this.
constexpr int32_t kMargin = 3;

// The columns of rows [top, bottom) that a beam moving clockwise from the
// direction `from` to `to` (from the centre c, y down) sweeps over within
// radius r, with the margin round it; false when it does not reach them.
bool SweptColumns(TPoint c, int32_t r, TPoint from, TPoint to, int32_t top, int32_t bottom, int32_t& left,
                  int32_t& right) {
  const double ux = from.X, uy = from.Y, vx = to.X, vy = to.Y;
  // Moves of less than half a turn sweep a convex wedge; longer ones take whole rows of the circle.
  const bool convex = ux * vy - uy * vx > 0;
  const double reach = r + kMargin;
  double lo = 0, hi = 0;
  bool any = false;
  for (int32_t y = top - kMargin; y < bottom + kMargin; ++y) {
    const double dy = y + 0.5 - c.Y;
    if (dy * dy > reach * reach) continue;
    const double h = std::sqrt(reach * reach - dy * dy);
    double x0 = -h, x1 = h;
    if (convex) {
      // Clockwise of from: ux * dy - uy * x >= 0; anticlockwise of to: x * vy - dy * vx >= 0.
      if (uy > 0) x1 = std::min(x1, ux * dy / uy);
      if (uy < 0) x0 = std::max(x0, ux * dy / uy);
      if (uy == 0 && ux * dy < 0) continue;
      if (vy > 0) x0 = std::max(x0, dy * vx / vy);
      if (vy < 0) x1 = std::min(x1, dy * vx / vy);
      if (vy == 0 && dy * vx > 0) continue;
      if (x0 > x1) continue;
    }
    lo = any ? std::min(lo, x0) : x0;
    hi = any ? std::max(hi, x1) : x1;
    any = true;
  }
  if (!any) return false;
  left = int32_t(std::floor(c.X + lo)) - kMargin;
  right = int32_t(std::ceil(c.X + hi)) + kMargin + 1;
  return true;
}

// The pixels that a wedge of the circle of radius r about c can touch: the
// wedge runs clockwise from the direction `from` to `to` (radians clockwise
// from straight up), its outline included.
TRect WedgeBounds(TPoint c, int32_t r, double from, double to) {
  constexpr double kPi = std::numbers::pi;
  double left = c.X, right = c.X, top = c.Y, bottom = c.Y;
  auto take = [&](double angle) {
    const double x = c.X + std::sin(angle) * r, y = c.Y - std::cos(angle) * r;
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  };
  take(from);
  take(to);
  // The circle's extremes (up, right, down, left) that the wedge passes.
  for (double axis = std::ceil(from / (kPi / 2)) * (kPi / 2); axis < to; axis += kPi / 2) take(axis);
  return Rect(int32_t(std::floor(left)) - kMargin, int32_t(std::floor(top)) - kMargin,
              int32_t(std::ceil(right)) + kMargin + 1, int32_t(std::ceil(bottom)) + kMargin + 1);
}

bool Meet(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// MaskBlendBitmaps within one rectangle of the area, for a mask whose bytes
// are all 0 or 255 (black and white pies on black): such a byte picks the old
// picture's byte or the one that the blend through white gives, so with that
// blend made beforehand (`white`) a bitwise choice gives the same bytes.
void MaskBlendRect(const TBitmap& white, const TBitmap& b, const TBitmap& mask, TBitmap& dest, const TRect& rect) {
  // Locals, so that the byte stores cannot be taken to change them.
  const int32_t first = rect.Left * 3, bytes = rect.Width() * 3, top = rect.Top, bottom = rect.Bottom;
  for (int32_t y = top; y < bottom; ++y) {
    const uint8_t* pw = pixels::DisplayRow(white.Dib(), y) + first;
    const uint8_t* pb = pixels::DisplayRow(b.Dib(), y) + first;
    const uint8_t* pm = pixels::DisplayRow(mask.Dib(), y) + first;
    uint8_t* out = pixels::DisplayRow(dest.Dib(), y) + first;
    for (int32_t i = 0; i < bytes; ++i) out[i] = uint8_t((pw[i] & pm[i]) | (pb[i] & ~pm[i]));
  }
}

void TRadarEffect::TakePictures() {
  GrabScreen(Buffer);
  FitBitmap(Picture, ScreenRect);
  FitBitmap(Buffer, ScreenRect);
  // The mask's pen stays the default black one, which leaves a thin line of
  // the old picture along each wedge's edge until the mask turns white.
  Mask = CopyBitmap(Picture);
  // The blend through the all-black mask is the old picture itself.
  Frame = CopyBitmap(Buffer);
  // The blend through a white mask, for the clips (see MaskBlendRect).
  FillBitmap(*Mask, clWhite);
  White = CopyBitmap(Picture);
  MaskBlendBitmaps(Picture, Buffer, *Mask, *White);
  FillBitmap(*Mask, clBlack);
  Mask->Canvas().Brush.Color = clWhite;
  // The blend works on 24-bit pictures only; any other is blended whole, as it was.
  InClips = Picture.PixelFormat() == 24 && Buffer.PixelFormat() == 24 && Mask->PixelFormat() == 24;
}

// One beam from straight up, or four from left, up, right and down.
void TRadarEffect::PlaceBeams(bool four) {
  constexpr double kPi = std::numbers::pi;
  if (four) {
    Beams = {{0, {0, Cy}, 3 * kPi / 2, {}, {}},
             {kPi / 2, {Cx, 0}, 0, {}, {}},
             {kPi, {R, Cy}, kPi / 2, {}, {}},
             {3 * kPi / 2, {Cx, R}, kPi, {}, {}}};
  } else {
    Beams = {{0, {Cx, 0}, 0, {}, {}}};
  }
  // Until a beam moves, its wedge ends where it starts.
  for (TBeam& beam : Beams) beam.End = beam.Start;
}

// The point on the circle where a wedge that has swept as far as angle ends.
TPoint TRadarEffect::BeamPoint(double angle) const {
  constexpr double kPi = std::numbers::pi;
  return TPoint{Cx + int32_t(std::nearbyint(std::sin(2 * kPi - angle) * R)),
                Cy - int32_t(std::nearbyint(std::cos(2 * kPi - angle) * R))};
}

// Moves every beam on to angle (each of its sweep radians): the clips become
// the bands of rows round each beam's move, and each beam's reach its whole
// wedge so far.
void TRadarEffect::MoveBeams(double angle, double sweep) {
  Clips.clear();
  for (TBeam& beam : Beams) {
    const TPoint end = BeamPoint(angle - beam.Behind);
    const TPoint from{beam.End.X - Cx, beam.End.Y - Cy}, to{end.X - Cx, end.Y - Cy};
    for (int32_t top = 0; top < ScreenRect.Bottom; top += kBandRows) {
      const int32_t bottom = std::min(top + kBandRows, ScreenRect.Bottom);
      int32_t left, right;
      if (SweptColumns({Cx, Cy}, R, from, to, top, bottom, left, right))
        Clips.push_back(Rect(std::max(left, 0), top, std::min(right, ScreenRect.Right), bottom));
    }
    beam.End = end;
    // A wedge whose radials coincide is the whole circle.
    const int64_t cross = int64_t(beam.Start.X - Cx) * to.Y - int64_t(beam.Start.Y - Cy) * to.X;
    beam.Reach = cross == 0 ? ScreenRect : WedgeBounds({Cx, Cy}, R, beam.StartAngle, beam.StartAngle + sweep - angle);
  }
  if (!InClips) Clips = {ScreenRect};
}

// Draws the pies into the mask and blends the frame, clip by clip.
void TRadarEffect::DrawSweep(bool firstFrame) {
  // The area keeps the frame before, which this one changes only in the
  // clips; the first frame is drawn whole, as the area may not show the
  // old picture when that was taken from elsewhere.
  const bool drawWhole = !InClips || firstFrame;
  TCanvas* area = !drawWhole && CanContinue() ? &Canvas() : nullptr;
  const TRop mode = area ? area->CopyMode : TRop::SrcCopy;
  if (area) area->CopyMode = TRop::SrcCopy;
  // Clip by clip while its rows are at hand: every pie, in the order of the
  // whole drawing so that where beams meet the later pie stays on top, then
  // the blend, then onto the area.
  TCanvas& maskCanvas = Mask->Canvas();
  for (const TRect& clip : Clips) {
    for (const TBeam& beam : Beams)
      if (Meet(clip, beam.Reach))
        maskCanvas.Pie(Cx - R, Cy - R, Cx + R, Cy + R, beam.End.X, beam.End.Y, beam.Start.X, beam.Start.Y, clip);
    if (!InClips) continue;
    MaskBlendRect(*White, Buffer, *Mask, *Frame, clip);
    if (area) area->CopyRect(clip, Frame->Canvas(), clip);
  }
  if (area) area->CopyMode = mode;
  if (!InClips) MaskBlendBitmaps(Picture, Buffer, *Mask, *Frame);
  if (drawWhole) DrawPicture(ScreenRect, *Frame);
}

bool TRadarEffect::Prepare() {
  constexpr double kPi = std::numbers::pi;
  TakePictures();
  Cx = ScreenRect.Right / 2, Cy = ScreenRect.Bottom / 2;
  R = Distance(Cy, Cx);
  const bool four = Random(3) == 0;
  Sweep = four ? kPi / 2 : 2 * kPi;
  Step = ScreenRect.Width() / (four ? 4000.0 : 2000.0);
  if (Step > 0) PlaceBeams(four);
  return true;
}

void TRadarEffect::Run() {
  // An area without width would never sweep.
  if (Step <= 0) return;
  double angle = Sweep;
  bool firstFrame = true;
  while (angle >= 0 && CanContinue()) {
    angle -= Step;
    BeginFrame();
    if (angle > 0) {
      MoveBeams(angle, Sweep);
      DrawSweep(firstFrame);
      firstFrame = false;
    } else {
      // The mask turns all white. Blended through it, a channel where the
      // new picture is brighter than the old ends one level short of it
      // ((A - B) * 255 >> 8), so the sweep ends on the new picture itself.
      DrawPicture(ScreenRect, Picture);
    }
    PaceFrame(1);
  }
  Pause(1000);
}

}  // namespace

std::unique_ptr<TDrawEffect> NewRadarEffect(TEffects& effects) {
  return std::make_unique<TRadarEffect>(effects);
}

}  // namespace nocturne
