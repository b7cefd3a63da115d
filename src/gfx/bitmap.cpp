#include "gfx/bitmap.h"

#include <algorithm>

#include "gfx/blit.h"

namespace nocturne {

namespace {

// Sizes a surface anew in the format it has now.
void Reformat(TFastDIB& dib, int32_t width, int32_t height, uint16_t bitCount, const TFastDIB& like) {
  if (like.BitCount() == bitCount && like.Compression() == BI_BITFIELDS) {
    dib.SetSizeEx(width, height, bitCount, like.RedBits, like.GreenBits, like.BlueBits);
  } else {
    dib.SetSize(width, height, bitCount);
  }
}

}  // namespace

TBitmap::TBitmap() { Surface.SetSize(0, 0, 24); }

void TBitmap::SetSize(int32_t width, int32_t height) {
  // A bitmap never has a negative size; its scan line 0 stays the top row.
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == Width() && height == Height()) return;
  TFastDIB old;
  old.CopyFrom(Surface, true);
  Reformat(Surface, width, -height, old.BitCount(), old);
  StretchBlit(Surface, 0, 0, old.Width(), old.RowCount(), old, 0, 0, old.Width(), old.RowCount(), TRop::SrcCopy);
}

void TBitmap::SetPixelFormat(uint16_t bitCount) {
  if (bitCount == Surface.BitCount()) return;
  TFastDIB old;
  old.CopyFrom(Surface, true);
  Reformat(Surface, old.Width(), old.Height(), bitCount, old);
  StretchBlit(Surface, 0, 0, old.Width(), old.RowCount(), old, 0, 0, old.Width(), old.RowCount(), TRop::SrcCopy);
}

}  // namespace nocturne
