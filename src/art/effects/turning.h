#pragma once
// What the turning transitions (the full turn, the turn with zoom and the
// card) share: on a large area they turn a picture of 800 x 600 and stretch
// every frame to the area, so a frame costs the same on any big screen.
#include <cmath>
#include <cstdint>

#include "base/color.h"

namespace nocturne::turning {

struct TWorkSize {
  int32_t Width, Height;
};

inline TWorkSize WorkSize(const TRect& screen) {
  if (screen.Right >= 1023) return {800, 600};
  return {screen.Width(), screen.Height()};
}

// Rounds half to even, as the rest of the slideshow's geometry does.
inline int32_t RoundEven(double v) { return int32_t(std::nearbyint(v)); }

}  // namespace nocturne::turning
