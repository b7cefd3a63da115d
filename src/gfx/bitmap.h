#pragma once
// TBitmap: the platform bitmap of the slideshow and the effects: a picture
// with a canvas and scan lines, scan line 0 being the top row. It is a
// top-down surface underneath, so bitmaps and surfaces share one pixel type.
//
// CONTRACT (other folders code against this; extend, do not break).
#include <cstddef>
#include <cstdint>

#include "gfx/canvas.h"
#include "gfx/fast_dib.h"

namespace nocturne {

class TBitmap {
 public:
  TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int32_t Width() const { return Surface.Width(); }
  int32_t Height() const { return -Surface.Height(); }  // top-down underneath
  bool Empty() const { return Width() == 0 || Height() == 0; }
  void SetSize(int32_t width, int32_t height);  // keeps the pixels that still fit
  void SetWidth(int32_t width) { SetSize(width, Height()); }
  void SetHeight(int32_t height) { SetSize(Width(), height); }
  uint16_t PixelFormat() const { return Surface.BitCount(); }  // 24 unless a loader chose 16
  void SetPixelFormat(uint16_t bitCount);                       // converts the pixels

  uint8_t* ScanLine(int32_t y) { return Surface.Rows()[y]; }
  const uint8_t* ScanLine(int32_t y) const { return Surface.Rows()[y]; }
  ptrdiff_t RowStep() const { return Surface.RowStride(); }

  TCanvas& Canvas() { return Surface.DC(); }
  TFastDIB& Dib() { return Surface; }
  const TFastDIB& Dib() const { return Surface; }

 private:
  TFastDIB Surface;
};

}  // namespace nocturne
