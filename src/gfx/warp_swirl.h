#pragma once
// The swirl's per-row numbers: the sine and cosine of each column's turn, and
// the sample points they give.
#include <cstdint>

namespace nocturne::warp {

// Angles up to this many radians take the polynomial; larger ones are left for the library.
constexpr double kPolynomialAngle = 1e5;

// Sine and cosine of r * turn for the columns 0 .. count - 1 of a row, r being
// the distance of (x - cx, fy) from the centre, within a few units in the last
// place of the library's values. A column whose angle is kPolynomialAngle or
// more gets the values of angle 0, for the caller to put right.
void SwirlRow(double cx, double fy, double turn, int32_t count, double* sines, double* cosines);

// The sample points of a row at fy from the centre (cx, cy): the column's
// offset turned by the angle whose sine and cosine are given, as
// cx + fx * sine - fy * cosine and cy + fy * sine + fx * cosine.
void TwistPoints(double cx, double cy, double fy, int32_t count, const double* sines, const double* cosines, double* xs,
                 double* ys);

}  // namespace nocturne::warp
