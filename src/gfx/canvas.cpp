#include "gfx/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gfx/bitmap.h"
#include "gfx/blit.h"
#include "gfx/fast_dib.h"
#include "gfx/pixel_rows.h"

namespace nocturne {

namespace {

// Hatch patterns repeat every 8 pixels from the surface's origin; the
// background between the lines is white, as on a fresh device context.
bool HatchLine(int32_t hatch, int32_t x, int32_t y) {
  const int32_t hx = x & 7, hy = y & 7;
  switch (hatch) {
    case 0: return hy == 0;                          // horizontal
    case 1: return hx == 0;                          // vertical
    case 2: return ((hx - hy) & 7) == 0;             // forward diagonal
    case 3: return ((hx + hy) & 7) == 7;             // backward diagonal
    case 4: return hx == 0 || hy == 0;               // cross
    default: return ((hx - hy) & 7) == 0 || ((hx + hy) & 7) == 7;  // diagonal cross
  }
}

// Paints spans of pixels within the surface, or within a part of it.
class TPainter {
 public:
  explicit TPainter(TFastDIB& dib) : TPainter(dib, Rect(0, 0, dib.Width(), dib.RowCount())) {}
  TPainter(TFastDIB& dib, const TRect& clip)
      : Dib(dib),
        Left(std::max(clip.Left, 0)),
        Top(std::max(clip.Top, 0)),
        Right(std::min(clip.Right, dib.Width())),
        Bottom(std::min(clip.Bottom, dib.RowCount())) {}

  // Pixels [x0, x1) of picture row y, clipped here.
  void Span(int32_t y, int64_t x0, int64_t x1, uint32_t packed) {
    if (y < Top || y >= Bottom) return;
    x0 = std::max<int64_t>(x0, Left);
    x1 = std::min<int64_t>(x1, Right);
    if (x0 < x1) pixels::FillSpan(Dib, pixels::DisplayRow(Dib, y), int32_t(x0), int32_t(x1), packed);
  }

  void BrushSpan(const TBrush& brush, int32_t y, int64_t x0, int64_t x1) {
    if (brush.Style == TBrushStyle::Clear || y < Top || y >= Bottom) return;
    const uint32_t colour = pixels::PackedColor(Dib, brush.Color);
    if (brush.Style == TBrushStyle::Solid) return Span(y, x0, x1, colour);
    const uint32_t background = pixels::PackedColor(Dib, clWhite);
    x0 = std::max<int64_t>(x0, Left);
    x1 = std::min<int64_t>(x1, Right);
    int64_t runStart = x0;
    for (int64_t x = x0; x < x1; ++x) {
      if (x + 1 == x1 || HatchLine(brush.Hatch, int32_t(x + 1), y) != HatchLine(brush.Hatch, int32_t(x), y)) {
        Span(y, runStart, x + 1, HatchLine(brush.Hatch, int32_t(x), y) ? colour : background);
        runStart = x + 1;
      }
    }
  }

  // The pixels that can be painted: columns [ClipLeft, ClipRight), rows [ClipTop, ClipBottom).
  int32_t ClipLeft() const { return Left; }
  int32_t ClipTop() const { return Top; }
  int32_t ClipRight() const { return Right; }
  int32_t ClipBottom() const { return Bottom; }
  TFastDIB& Target() { return Dib; }

 private:
  TFastDIB& Dib;
  int32_t Left, Top, Right, Bottom;
};

// The ellipse inscribed in a box, right and bottom outside; pixels whose
// centres lie inside belong to it.
struct TEllipseShape {
  double Cx = 0, Cy = 0, A = 0, B = 0;
  bool Empty = true;

  TEllipseShape(double left, double top, double right, double bottom) {
    if (right <= left || bottom <= top) return;
    Cx = (left + right) / 2, Cy = (top + bottom) / 2, A = (right - left) / 2, B = (bottom - top) / 2;
    Empty = false;
  }

  bool Row(int32_t y, int64_t& x0, int64_t& x1) const {
    if (Empty) return false;
    const double t = (y + 0.5 - Cy) / B;
    if (t * t > 1.0) return false;
    const double dx = A * std::sqrt(1.0 - t * t) + 1e-9;
    x0 = int64_t(std::ceil(Cx - dx - 0.5));
    x1 = int64_t(std::floor(Cx + dx - 0.5)) + 1;
    return x0 < x1;
  }
};

// The integers of [lo, hi) where a test holds that changes at most once
// along them (true then false, or false then true): an interval, found by
// halving instead of testing every one.
template <class TTest>
std::pair<int64_t, int64_t> WhereHolds(int64_t lo, int64_t hi, TTest test) {
  if (lo >= hi) return {lo, lo};
  const bool first = test(lo), last = test(hi - 1);
  if (first == last) return first ? std::pair{lo, hi} : std::pair{lo, lo};
  int64_t before = lo, after = hi - 1;  // test(before) == first, test(after) == last
  while (after - before > 1) {
    const int64_t mid = before + (after - before) / 2;
    (test(mid) == first ? before : after) = mid;
  }
  return first ? std::pair{lo, after} : std::pair{after, hi};
}

// The wedge from the radial through A counter-clockwise (as seen on screen)
// to the radial through B. A pixel belongs when its centre does; each side
// of the wedge is a half-plane, whose pixels on a row form one run, so a
// row of the wedge is at most two runs.
struct TSector {
  double Ax, Ay, Bx, By;
  bool Full, Narrow;

  TSector(double ax, double ay, double bx, double by) : Ax(ax), Ay(-ay), Bx(bx), By(-by) {
    const double cross = Ax * By - Ay * Bx, dot = Ax * Bx + Ay * By;
    Full = cross == 0 && dot >= 0;
    Narrow = cross > 0;
  }

  struct TRuns {
    std::array<std::pair<int64_t, int64_t>, 2> Run;
    int Count = 0;
    void Add(int64_t x0, int64_t x1) {
      if (x0 < x1) Run[size_t(Count++)] = {x0, x1};
    }
  };

  // The pixels of [x0, x1) on the row whose centres lie py below the centre,
  // pixel x's centre lying at x + 0.5 - cx across from it. Each test is a
  // linear expression in x, so along a row it changes at most once.
  TRuns Row(double py, double cx, int64_t x0, int64_t x1) const {
    TRuns runs;
    if (Full) {
      runs.Add(x0, x1);
      return runs;
    }
    py = -py;
    auto across = [cx](int64_t x) { return double(x) + 0.5 - cx; };
    if (Narrow) {
      // At or counter-clockwise of A, and at or clockwise of B.
      const auto a = WhereHolds(x0, x1, [&](int64_t x) { return Ax * py - Ay * across(x) >= 0; });
      const auto b = WhereHolds(x0, x1, [&](int64_t x) { return across(x) * By - py * Bx >= 0; });
      runs.Add(std::max(a.first, b.first), std::min(a.second, b.second));
      return runs;
    }
    // Wider than half a turn: everything but the narrow wedge from B to A.
    const auto b = WhereHolds(x0, x1, [&](int64_t x) { return Bx * py - By * across(x) > 0; });
    const auto a = WhereHolds(x0, x1, [&](int64_t x) { return across(x) * Ay - py * Ax > 0; });
    const int64_t gap0 = std::max(a.first, b.first), gap1 = std::min(a.second, b.second);
    if (gap0 >= gap1) {
      runs.Add(x0, x1);
    } else {
      runs.Add(x0, gap0);
      runs.Add(gap1, x1);
    }
    return runs;
  }
};

// Draws a line from (x0, y0) to (x1, y1) with the pen, the end point left out.
void PenLine(TPainter& painter, const TPen& pen, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (pen.Style == TPenStyle::Clear) return;
  const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
  const int64_t steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0) return;
  const int32_t w = std::max(pen.Width, 1);
  const int32_t before = (w - 1) / 2;
  const uint32_t colour = pixels::PackedColor(painter.Target(), pen.Color);
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  const int64_t majorSign = dMajor < 0 ? -1 : 1;
  // Only the steps whose point can touch the paintable part are walked: along
  // the major axis exactly, along the minor one with a step to spare for rounding.
  const int64_t lowMajor = (xMajor ? painter.ClipLeft() : painter.ClipTop()) - w;
  const int64_t highMajor = (xMajor ? painter.ClipRight() : painter.ClipBottom()) + w;
  int64_t first = 0, last = steps - 1;
  auto keepSteps = [&](int64_t origin, int64_t sign, int64_t low, int64_t high) {
    if (sign > 0) {
      first = std::max(first, low - origin);
      last = std::min(last, high - origin);
    } else {
      first = std::max(first, origin - high);
      last = std::min(last, origin - low);
    }
  };
  keepSteps(major0, majorSign, lowMajor, highMajor);
  if (dMinor != 0) {
    // Step i lies i * |dMinor| / steps (rounded) from minor0 along the minor axis.
    const int64_t lowMinor = (xMajor ? painter.ClipTop() : painter.ClipLeft()) - w;
    const int64_t highMinor = (xMajor ? painter.ClipBottom() : painter.ClipRight()) + w;
    const double perStep = double(steps) / double(std::abs(dMinor));
    const double near = double(dMinor > 0 ? lowMinor - minor0 : minor0 - highMinor) - 1;
    const double far = double(dMinor > 0 ? highMinor - minor0 : minor0 - lowMinor) + 1;
    if (far < 0) return;
    if (near * perStep - 1 > double(first)) first = int64_t(std::min(near * perStep - 1, double(steps)));
    if (far * perStep + 1 < double(last)) last = int64_t(far * perStep + 1);
  }
  for (int64_t i = first; i <= last; ++i) {
    const int64_t num = 2 * i * std::abs(dMinor) + steps;
    const int64_t minor = minor0 + (dMinor < 0 ? -1 : 1) * (num / (2 * steps));
    const int64_t major = major0 + majorSign * i;
    const int64_t px = xMajor ? major : minor, py = xMajor ? minor : major;
    for (int64_t y = py - before; y < py - before + w; ++y) painter.Span(int32_t(y), px - before, px - before + w, colour);
  }
}

}  // namespace

void TCanvas::FillRect(const TRect& rect) {
  if (!Target) return;
  TPainter painter(*Target);
  const int32_t top = std::max(rect.Top, 0), bottom = std::min(rect.Bottom, painter.ClipBottom());
  for (int32_t y = top; y < bottom; ++y) painter.BrushSpan(Brush, y, rect.Left, rect.Right);
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // A pie whose two radials coincide is the whole ellipse.
  Pie(x1, y1, x2, y2, x2, (y1 + y2) / 2, x2, (y1 + y2) / 2);
}

void TCanvas::Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                  int32_t y4) {
  if (Target) Pie(x1, y1, x2, y2, x3, y3, x4, y4, Rect(0, 0, Target->Width(), Target->RowCount()));
}

void TCanvas::Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                  int32_t y4, const TRect& clip) {
  if (!Target) return;
  TPainter painter(*Target, clip);
  const double left = std::min(x1, x2), right = std::max(x1, x2);
  const double top = std::min(y1, y2), bottom = std::max(y1, y2);
  const bool penOn = Pen.Style != TPenStyle::Clear;
  const int32_t w = penOn ? std::max(Pen.Width, 1) : 0;
  const int32_t grow = penOn ? (w - 1) / 2 : 0, shrink = w - grow;
  const TEllipseShape outer(left - grow, top - grow, right + grow, bottom + grow);
  const TEllipseShape inner(left + shrink, top + shrink, right - shrink, bottom - shrink);
  if (outer.Empty) return;
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const TSector sector(x3 - cx, y3 - cy, x4 - cx, y4 - cy);
  const uint32_t penColour = penOn ? pixels::PackedColor(*Target, Pen.Color) : 0;
  const bool fill = Brush.Style != TBrushStyle::Clear;

  const int32_t firstRow = int32_t(std::max(std::floor(outer.Cy - outer.B), double(painter.ClipTop())));
  const int32_t lastRow = int32_t(std::min(std::ceil(outer.Cy + outer.B), double(painter.ClipBottom())));
  for (int32_t y = firstRow; y < lastRow; ++y) {
    int64_t o0, o1, i0 = 0, i1 = 0;
    if (!outer.Row(y, o0, o1)) continue;
    if (!inner.Row(y, i0, i1)) i0 = i1 = o1;
    i0 = std::clamp(i0, o0, o1);
    i1 = std::clamp(i1, i0, o1);
    o0 = std::max<int64_t>(o0, painter.ClipLeft());
    o1 = std::min<int64_t>(o1, painter.ClipRight());
    // Each run of the wedge: the outline ring in the pen, the inside in the brush.
    const TSector::TRuns runs = sector.Row(y + 0.5 - cy, cx, o0, o1);
    for (int i = 0; i < runs.Count; ++i) {
      const auto [r0, r1] = runs.Run[size_t(i)];
      if (penOn) {
        painter.Span(y, r0, std::min(r1, i0), penColour);
        painter.Span(y, std::max(r0, i1), r1, penColour);
      }
      if (fill) painter.BrushSpan(Brush, y, std::max(r0, i0), std::min(r1, i1));
    }
  }
  if (!sector.Full && penOn) {
    // The two radii, from the centre to where each radial meets the ellipse.
    for (const auto& [px, py] : {std::pair<double, double>{x3 - cx, y3 - cy}, {x4 - cx, y4 - cy}}) {
      const double a = (right - left) / 2, b = (bottom - top) / 2;
      const double scale = 1.0 / std::sqrt((px * px) / (a * a) + (py * py) / (b * b));
      const int32_t ex = int32_t(std::lround(cx + px * scale)), ey = int32_t(std::lround(cy + py * scale));
      PenLine(painter, Pen, int32_t(std::floor(cx)), int32_t(std::floor(cy)), ex, ey);
    }
  }
}

void TCanvas::LineTo(int32_t x, int32_t y) {
  if (Target) {
    TPainter painter(*Target);
    PenLine(painter, Pen, PenPos.X, PenPos.Y, x, y);
  }
  PenPos = {x, y};
}

void TCanvas::Draw(int32_t x, int32_t y, const TBitmap& bitmap) {
  if (Target) StretchBlit(*Target, x, y, bitmap.Width(), bitmap.Height(), bitmap.Dib(), 0, 0, bitmap.Width(),
                          bitmap.Height(), CopyMode);
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& bitmap) {
  if (Target) StretchBlit(*Target, dest.Left, dest.Top, dest.Width(), dest.Height(), bitmap.Dib(), 0, 0,
                          bitmap.Width(), bitmap.Height(), CopyMode);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
  if (Target && source.Target)
    StretchBlit(*Target, dest.Left, dest.Top, dest.Width(), dest.Height(), *source.Target, sourceRect.Left,
                sourceRect.Top, sourceRect.Width(), sourceRect.Height(), CopyMode);
}

}  // namespace nocturne
