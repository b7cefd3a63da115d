#pragma once
// The four-pixel mix of the swirl and fish-eye for many points at once, on
// gathered loads where the processor has them (AVX2 and FMA), else on SSE2.
#include <cstdint>
#include <vector>

#include "gfx/fast_dib.h"

namespace nocturne::warp {

// Points within this of a rounding edge, in pixels or in channel steps, are left to the plain computation.
constexpr double kMargin = 1e-6;

// A 24-bit source as the single-precision sampler gathers from it: byte
// offsets are 32-bit lanes, and each four-byte load reads one byte past its
// pixel, so the last three bytes of the surface are out of reach.
struct TGatherSource {
  const uint8_t* Base;
  int32_t Width, Height, Stride, LastOffset;
  float WidthInverse, HeightInverse;
};

// The source as the sampler sees it, or nothing when it cannot be gathered
// from (empty, too large for 32-bit offsets) or fewer than `lanes` points are asked for.
inline bool MakeGatherSource(const TFastDIB& source, int32_t count, int32_t lanes, TGatherSource& out) {
  const int64_t bytes = int64_t(source.RowStride()) * source.RowCount();
  if (count < lanes || bytes < 4 || bytes > INT32_MAX || source.Width() <= 0 || source.RowCount() <= 0)
    return false;
  out = {source.PixelData(),         source.Width(), source.RowCount(), source.RowStride(), int32_t(bytes - 4),
         1.0f / float(source.Width()), 1.0f / float(source.RowCount())};
  return true;
}

// Adds to `undecided` the points a run of steps left: settled[n] holds a bit
// for each of the `lanes` points of step n, whose first point is start + lanes * n.
inline void NoteUndecided(const uint8_t* settled, int32_t steps, int32_t start, int32_t lanes,
                          std::vector<int32_t>& undecided) {
  const int all = (1 << lanes) - 1;
  for (int32_t n = 0; n < steps; ++n)
    if (settled[n] != all)
      for (int32_t lane = 0; lane < lanes; ++lane)
        if (!(settled[n] & (1 << lane))) undecided.push_back(start + lanes * n + lane);
}

// Channel sums within this of a rounding edge are left undecided by the single-precision mix.
constexpr float kFloatMargin = 0x1p-11f;

// Mixes the four pixels around each point (xs[i], ys[i]) of the 24-bit source
// into out[i], eight points at a time, the mix in single precision, and
// returns how many leading points it covered: a multiple of eight, or 0
// without AVX2 and FMA. A point whose bytes might differ from the plain
// double computation's (far off, not a number, 2^22 or more away on either
// axis, within kMargin of a rounding edge of the point, within kFloatMargin
// of one of a channel sum, or touching the surface's last three bytes) gets
// its index added to `undecided` and is left to the caller.
int32_t SampleOctets(const TFastDIB& source, const double* xs, const double* ys, int32_t count, PixelTriple* out,
                     std::vector<int32_t>& undecided);

// The same on SSE2 alone, four points at a time, for processors without
// AVX2 and FMA: returns how many leading points it covered, a multiple of
// four (0 for fewer than four points or a source it cannot load from), and
// leaves undecided what SampleOctets does. Its unfused mix keeps a wider
// margin of its own around a channel sum's rounding edges.
int32_t SampleQuads(const TFastDIB& source, const double* xs, const double* ys, int32_t count, PixelTriple* out,
                    std::vector<int32_t>& undecided);

}  // namespace nocturne::warp
