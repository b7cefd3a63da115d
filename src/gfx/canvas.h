#pragma once
// TCanvas: a device context over a surface. Brush, pen and raster operation
// are its state; every operation clips to the target surface, so coordinates
// far outside it cost nothing.
//
// CONTRACT (other folders code against this; extend, do not break).
#include <cstdint>

#include "base/color.h"

namespace nocturne {

class TFastDIB;
class TBitmap;

enum class TRop { SrcCopy, SrcAnd, SrcPaint, SrcInvert /* XOR */ };
enum class TPenStyle { Solid, Clear };
enum class TBrushStyle { Solid, Clear, Hatch };

struct TPen {
  TPenStyle Style = TPenStyle::Solid;
  int32_t Width = 1;
  TColor Color = clBlack;
};

struct TBrush {
  TBrushStyle Style = TBrushStyle::Solid;
  int32_t Hatch = 0;
  TColor Color = clWhite;
};

class TCanvas {
 public:
  explicit TCanvas(TFastDIB* target = nullptr) : Target(target) {}
  TFastDIB* GetTarget() const { return Target; }
  void SetTarget(TFastDIB* target) { Target = target; }

  TPen Pen;
  TBrush Brush;
  TRop CopyMode = TRop::SrcCopy;
  TPoint PenPos;

  void FillRect(const TRect& rect);                    // with Brush
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);  // outline Pen, inside Brush
  void Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
           int32_t y4);                                // wedge, counter-clockwise from (x3,y3) to (x4,y4)
  // The same wedge, painting only its pixels inside clip: drawn piece by piece
  // over clips that cover a surface, the pieces make up the whole pie.
  void Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
           const TRect& clip);
  void MoveTo(int32_t x, int32_t y) { PenPos = {x, y}; }
  void LineTo(int32_t x, int32_t y);

  // Bitmaps onto this canvas (CopyMode applies).
  void Draw(int32_t x, int32_t y, const TBitmap& bitmap);
  void StretchDraw(const TRect& dest, const TBitmap& bitmap);
  void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);

 private:
  TFastDIB* Target;
};

}  // namespace nocturne
