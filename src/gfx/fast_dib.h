#pragma once
// TFastDIB: a picture in our own memory whose rows the effects and filters
// read and write directly through the Rows table. The row layout is that of a
// Windows DIB: rows padded to 4 bytes, bottom-up for a positive Height,
// top-down for a negative one. Nearly every surface is 24 bits per pixel; the
// other formats exist so that any picture can be taken over.
//
// CONTRACT (other folders code against this; extend, do not break):
//   - 24-bit pixels are PixelTriple (blue, green, red); row r starts at Rows()[r].
//   - DC() is the surface's own drawing state (pen, brush, position); drawing
//     through it changes this surface.
//   - Draw/StretchDraw/DrawRect/StretchRect copy this surface onto another
//     canvas; they clip to the target and cost nothing for parts outside it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/color.h"
#include "gfx/canvas.h"

namespace nocturne {

class TBitmap;

enum TCompression : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

// The 40-byte header and 256 colour-table entries of a Windows bitmap info block.
struct TBitmapInfoHeader {
  uint32_t Size = 40;
  int32_t Width = 0;
  int32_t Height = 0;
  uint16_t Planes = 1;
  uint16_t BitCount = 0;
  uint32_t Compression = BI_RGB;
  uint32_t ImageSize = 0;
  int32_t XPelsPerMeter = 0;
  int32_t YPelsPerMeter = 0;
  uint32_t ClrUsed = 0;
  uint32_t ClrImportant = 0;
};
static_assert(sizeof(TBitmapInfoHeader) == 40);

struct TRGBQuad {
  uint8_t Blue = 0, Green = 0, Red = 0, Reserved = 0;
};

struct TBitmapInfo {
  TBitmapInfoHeader Header;
  std::array<TRGBQuad, 256> Colors{};
};
static_assert(sizeof(TBitmapInfo) == 1064);

class TFastDIB {
 public:
  TFastDIB();
  ~TFastDIB();
  TFastDIB(const TFastDIB&) = delete;
  TFastDIB& operator=(const TFastDIB&) = delete;

  // Sizing. BitCount 0 means the screen's depth (see ScreenFormat).
  // A surface given a new layout starts with every byte 0 (black); the same
  // layout again keeps the pixels.
  void SetSize(int32_t width, int32_t height, uint16_t bitCount);
  void SetSizeEx(int32_t width, int32_t height, uint16_t bitCount, uint8_t redBits,
                 uint8_t greenBits, uint8_t blueBits);
  void SetSizeFromInfo(const TBitmapInfo& info);
  // A top-down 32-bit surface (8 bits a channel, blue lowest) over the rows
  // of memory another owner keeps, 4 * width bytes apart: an image the X
  // server reads from shared memory. The owner keeps the memory until this
  // surface takes another layout or goes; the pixels stay as they are.
  void ViewPixels(int32_t width, int32_t height, uint8_t* pixels);
  void CopyFrom(const TFastDIB& source, bool copyPixels);
  void CopyFromBitmap(const TBitmap& bitmap);
  void MakeTopDown();
  void Resize(int32_t newWidth, int32_t newHeight);
  void Clear(TColor colour);
  bool InBounds(int32_t x, int32_t y) const;

  // Copies onto another canvas (SRCCOPY unless a raster operation is given).
  void Draw(TCanvas& dc, int32_t x, int32_t y, TRop rop = TRop::SrcCopy) const;
  void StretchDraw(TCanvas& dc, int32_t x, int32_t y, int32_t w, int32_t h) const;
  void DrawRect(TCanvas& dc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                int32_t srcY) const;
  void StretchRect(TCanvas& dc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                   int32_t srcY, int32_t srcW, int32_t srcH);

  // Drawing on this surface through its own device context.
  TCanvas& DC() { return OwnDC; }
  void SetPen(TPenStyle style, int32_t width, TColor colour);
  void SetBrush(TBrushStyle style, int32_t hatch, TColor colour);
  void FillRect(const TRect& rect);
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void MoveTo(int32_t x, int32_t y);
  void LineTo(int32_t x, int32_t y);

  // Layout.
  int32_t Width() const { return Info.Header.Width; }
  int32_t Height() const { return Info.Header.Height; }
  uint16_t BitCount() const { return Info.Header.BitCount; }
  uint32_t Compression() const { return Info.Header.Compression; }
  uint32_t ImageSize() const { return Info.Header.ImageSize; }
  int32_t RowStride() const { return Stride; }
  int32_t RowCount() const { return Count; }
  int32_t RowPadding() const { return Padding; }
  uint8_t* PixelData() { return Pixels.get(); }
  const uint8_t* PixelData() const { return Pixels.get(); }
  uint8_t* const* Rows() const { return RowTable.data(); }
  PixelTriple* Row24(int32_t r) const { return reinterpret_cast<PixelTriple*>(RowTable[size_t(r)]); }
  TRGBQuad* Colors() { return Info.Colors.data(); }
  const TBitmapInfo& GetInfo() const { return Info; }

  uint8_t RedBits = 0, GreenBits = 0, BlueBits = 0;
  uint8_t RedShr = 0, GreenShr = 0, BlueShr = 0;
  uint8_t GreenShl = 0, RedShl = 0;

 private:
  // The steps of SetSizeEx.
  bool HasLayout(int32_t width, int32_t height, uint16_t bitCount, uint8_t redBits, uint8_t greenBits,
                 uint8_t blueBits) const;
  void TakeLayout(int32_t width, int32_t height, uint16_t bitCount, uint8_t redBits, uint8_t greenBits,
                  uint8_t blueBits, int64_t count, int64_t stride);
  void AllocateRows(int64_t imageSize);  // zeroed memory and the row table
  void IndexRows();
  void ResetDrawingState();

  TBitmapInfo Info;
  int32_t Stride = 0, Count = 0, Padding = 0;
  // Gives the pixel memory back to the pool of kept blocks (fast_dib.cpp).
  struct TRelease {
    size_t Bytes;  // no initialisers: they would keep the enclosing class from defaulting it
    bool Borrowed;  // the memory of ViewPixels, not ours to give back
    void operator()(uint8_t* p) const;
  };
  std::unique_ptr<uint8_t[], TRelease> Pixels;
  std::vector<uint8_t*> RowTable;
  TCanvas OwnDC;
  bool Sized = false;  // memory exists for the current layout (a zero-sized one included)
};

// Colour helpers used by effects and filters.
uint8_t ExpandChannel(uint32_t value, uint32_t bits);
int32_t NearestColorIndex(const TRGBQuad* table, int32_t lastIndex, TColor colour);

// What a surface of "the screen's bit depth" is: the display's default depth
// and, for 16-bit displays, the width of green (5 on 5-5-5, 6 on 5-6-5). The
// program sets it from the display at start-up; until then, and without a
// display, surfaces of the screen's depth are 32-bit.
struct TScreenFormat {
  uint16_t Depth = 32;
  uint8_t GreenBits = 8;
};
void SetScreenFormat(const TScreenFormat& format);
const TScreenFormat& ScreenFormat();

}  // namespace nocturne
