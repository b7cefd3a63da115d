// The canvas pie against a plain pixel-by-pixel account of the same wedge:
// every pixel whose centre lies in the ellipse and between the two radials,
// the outline ring and the two radii in the pen, the rest in the brush. The
// canvas works row by row in runs; the pixels must not move by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/fast_dib.h"
#include "surface_fixture.h"

namespace nocturne {
namespace {

// The ellipse inscribed in a box (right and bottom outside): the pixels of
// row y whose centres lie inside are [x0, x1).
struct TRefEllipse {
  double Cx = 0, Cy = 0, A = 0, B = 0;
  bool Empty = true;

  TRefEllipse(double left, double top, double right, double bottom) {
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

// Radials through a and b (relative to the centre, y up) that coincide, or a
// start at the centre, make the wedge the whole ellipse.
bool WholeTurn(double ax, double ay, double bx, double by) { return ax * by - ay * bx == 0 && ax * bx + ay * by >= 0; }

// Whether the point (px, py), relative to the centre with y down, lies on the
// counter-clockwise sweep (as seen on screen) from the radial through a to
// the radial through b.
bool InWedge(double ax, double ay, double bx, double by, double px, double py) {
  ay = -ay, by = -by, py = -py;
  if (WholeTurn(ax, ay, bx, by)) return true;
  if (ax * by - ay * bx > 0) return ax * py - ay * px >= 0 && px * by - py * bx >= 0;
  return !(bx * py - by * px > 0 && px * ay - py * ax > 0);
}

void ReferencePie(TFastDIB& dib, const TPen& pen, const TBrush& brush, int32_t x1, int32_t y1, int32_t x2,
                  int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
  TCanvas canvas(&dib);
  canvas.Pen = pen;
  const double left = std::min(x1, x2), right = std::max(x1, x2);
  const double top = std::min(y1, y2), bottom = std::max(y1, y2);
  const bool penOn = pen.Style != TPenStyle::Clear;
  const int32_t w = penOn ? std::max(pen.Width, 1) : 0;
  const int32_t grow = penOn ? (w - 1) / 2 : 0, shrink = w - grow;
  const TRefEllipse outer(left - grow, top - grow, right + grow, bottom + grow);
  const TRefEllipse inner(left + shrink, top + shrink, right - shrink, bottom - shrink);
  if (outer.Empty) return;
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  // One pixel at a time, in the brush or in the pen's colour.
  auto paint = [&](int32_t x, int32_t y, const TBrush& with) {
    canvas.Brush = with;
    canvas.FillRect(Rect(x, y, x + 1, y + 1));
  };
  const TBrush penBrush{TBrushStyle::Solid, 0, pen.Color};
  for (int32_t y = 0; y < dib.RowCount(); ++y) {
    int64_t o0, o1, i0 = 0, i1 = 0;
    if (!outer.Row(y, o0, o1)) continue;
    if (!inner.Row(y, i0, i1)) i0 = i1 = o1;
    for (int64_t x = std::max<int64_t>(o0, 0); x < std::min<int64_t>(o1, dib.Width()); ++x) {
      if (!InWedge(x3 - cx, y3 - cy, x4 - cx, y4 - cy, double(x) + 0.5 - cx, y + 0.5 - cy)) continue;
      if (x >= i0 && x < i1) {
        paint(int32_t(x), y, brush);
      } else if (penOn) {
        paint(int32_t(x), y, penBrush);
      }
    }
  }
  const double ax = x3 - cx, ay = y3 - cy, bx = x4 - cx, by = y4 - cy;
  if (WholeTurn(ax, -ay, bx, -by) || !penOn) return;
  // The radii: from the centre to where each radial meets the ellipse.
  for (const auto& [px, py] : {std::pair<double, double>{ax, ay}, {bx, by}}) {
    const double a = (right - left) / 2, b = (bottom - top) / 2;
    const double scale = 1.0 / std::sqrt((px * px) / (a * a) + (py * py) / (b * b));
    canvas.MoveTo(int32_t(std::floor(cx)), int32_t(std::floor(cy)));
    canvas.LineTo(int32_t(std::lround(cx + px * scale)), int32_t(std::lround(cy + py * scale)));
  }
}

struct TBox {
  const char* Name;
  int32_t X1, Y1, X2, Y2;
};

// A surface of 40 x 30.
const std::vector<TBox> kBoxes = {
    {"inside, even", 4, 2, 36, 28},
    {"inside, odd, corners swapped", 33, 27, 6, 4},
    {"wider than the surface", -30, 3, 70, 27},
    {"centred on a corner", -25, -25, 25, 25},
    {"round the whole surface", -6, -16, 46, 46},
    {"far beyond every edge", -4000, -3000, 4040, 3030},
    {"one pixel", 7, 7, 8, 8},
    {"two by one", 7, 7, 9, 8},
    {"one wide", 10, 1, 11, 29},
    {"no width", 10, 1, 10, 29},
    {"entirely outside", 50, 5, 80, 25},
};

struct TPenCase {
  const char* Name;
  TPen Pen;
  TBrush Brush;
};

const std::vector<TPenCase> kPens = {
    {"no pen", {TPenStyle::Clear, 1, clBlack}, {TBrushStyle::Solid, 0, RGBColor(200, 200, 200)}},
    {"thin pen", {TPenStyle::Solid, 1, RGBColor(10, 20, 30)}, {TBrushStyle::Solid, 0, clWhite}},
    {"wide pen, hatched", {TPenStyle::Solid, 4, RGBColor(90, 0, 0)}, {TBrushStyle::Hatch, 3, RGBColor(0, 70, 0)}},
    {"pen only", {TPenStyle::Solid, 2, RGBColor(0, 0, 120)}, {TBrushStyle::Clear, 0, clBlack}},
};

// Radial directions in degrees counter-clockwise from three o'clock: the
// axes, either side of them and the diagonals, so that wedges of one degree,
// of nearly a whole turn, of exactly half a turn and in every quadrant occur.
const std::vector<double> kDegrees = {0, 1, 45, 89, 90, 91, 179, 180, 181, 269, 270, 271, 315, 359};

// Clips that together cover the 40 x 30 surface, some overlapping.
const std::vector<TRect> kPieces = {Rect(-10, -10, 3, 17), Rect(3, -5, 29, 1), Rect(3, 1, 29, 17),
                                    Rect(29, -5, 60, 17), Rect(-10, 17, 21, 18), Rect(-10, 18, 21, 40),
                                    Rect(19, 17, 50, 50)};

// Where two surfaces of the same size first differ, or "" when they do not.
std::string FirstDifference(const TFastDIB& a, const TFastDIB& b) {
  for (int32_t y = 0; y < a.RowCount(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (!(a.Row24(y)[x] == b.Row24(y)[x])) return "pixel " + std::to_string(x) + ", " + std::to_string(y);
  return "";
}

TEST(Pie, DrawsTheSamePixelsAsThePixelByPixelWedge) {
  TFastDIB start;
  test::Noise(start, 40, 30, 7);
  for (const TBox& box : kBoxes)
    for (const TPenCase& pen : kPens) {
      // Radial points at two distances: on a circle about the box's size and
      // far outside it, where a degree is many pixels.
      const double cx = (box.X1 + box.X2) / 2.0, cy = (box.Y1 + box.Y2) / 2.0;
      for (double reach : {20.0, 5000.0}) {
        std::vector<TPoint> points;
        for (double d : kDegrees) {
          const double a = d * std::numbers::pi / 180;
          points.push_back({int32_t(std::lround(cx + std::cos(a) * reach)), int32_t(std::lround(cy - std::sin(a) * reach))});
        }
        if (reach < 100) points.push_back({int32_t(std::floor(cx)), int32_t(std::floor(cy))});  // near the centre
        for (const TPoint& from : points)
          for (const TPoint& to : points) {
            TFastDIB expected, actual;
            expected.SetSize(40, -30, 24), actual.SetSize(40, -30, 24);
            start.Draw(expected.DC(), 0, 0), start.Draw(actual.DC(), 0, 0);
            ReferencePie(expected, pen.Pen, pen.Brush, box.X1, box.Y1, box.X2, box.Y2, from.X, from.Y, to.X, to.Y);
            TCanvas& canvas = actual.DC();
            canvas.Pen = pen.Pen;
            canvas.Brush = pen.Brush;
            canvas.Pie(box.X1, box.Y1, box.X2, box.Y2, from.X, from.Y, to.X, to.Y);
            const std::string what = std::string(box.Name) + ", " + pen.Name + ": from " + std::to_string(from.X) +
                                     ", " + std::to_string(from.Y) + " to " + std::to_string(to.X) + ", " +
                                     std::to_string(to.Y);
            ASSERT_EQ(FirstDifference(actual, expected), "") << what;
            // The same pie drawn in pieces, over clips of uneven sizes that
            // reach past the surface, makes up the whole.
            TFastDIB pieces;
            pieces.SetSize(40, -30, 24);
            start.Draw(pieces.DC(), 0, 0);
            pieces.DC().Pen = pen.Pen;
            pieces.DC().Brush = pen.Brush;
            for (const TRect& clip : kPieces)
              pieces.DC().Pie(box.X1, box.Y1, box.X2, box.Y2, from.X, from.Y, to.X, to.Y, clip);
            ASSERT_EQ(FirstDifference(pieces, expected), "") << what << ", in pieces";
          }
      }
    }
}

}  // namespace
}  // namespace nocturne
