// A masked blend of two 24-bit pictures.
#include <algorithm>

#include "gfx/filters.h"

namespace nocturne {

void MaskBlend(const TFastDIB& a, const TFastDIB& b, const TFastDIB& mask, TFastDIB& destination) {
  for (const TFastDIB* d : {&a, &b, &mask, static_cast<const TFastDIB*>(&destination)})
    if (d->BitCount() != 24) return;
  // Sizes are counted from a; a smaller partner limits the work instead of being overrun.
  const int32_t width = std::min({a.Width(), b.Width(), mask.Width(), destination.Width()});
  const int32_t rows = std::min({a.RowCount(), b.RowCount(), mask.RowCount(), destination.RowCount()});
  const int32_t bytes = width * 3;
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* pa = a.Rows()[y];
    const uint8_t* pb = b.Rows()[y];
    const uint8_t* pm = mask.Rows()[y];
    uint8_t* out = destination.Rows()[y];
    for (int32_t i = 0; i < bytes; ++i) {
      const int32_t base = pb[i];
      out[i] = uint8_t(base + (((int32_t(pa[i]) - base) * pm[i]) >> 8));
    }
  }
}

}  // namespace nocturne
