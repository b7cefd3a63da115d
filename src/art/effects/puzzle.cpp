// The puzzle: the incoming picture arrives as 150 jigsaw pieces with round
// tabs, one at a time in random order, over black or over the old picture
// (or black pieces cover the old picture).
#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "art/effects.h"
#include "base/random.h"
#include "gfx/pixel_rows.h"

namespace nocturne {
namespace {

constexpr int32_t kColumns = 15, kRows = 10;

class TPuzzleEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  bool Prepare() override;
  void Run() override;

 private:
  // Draws piece (c, r) on the mask and returns the rectangle it may have changed.
  TRect DrawPiece(int32_t c, int32_t r);
  // FrameDIB shows BufferDIB where the mask is white and PictureDIB where it
  // is black, within rect.
  void Compose(const TRect& rect);

  TFastDIB MaskDIB, FrameDIB;
  bool Placed[kColumns][kRows] = {};
  int32_t CellW = 0, CellH = 0, TabR = 0;
  bool Composable = false;
  std::vector<std::pair<int32_t, int32_t>> Cells;  // in the order the pieces come
};

TRect TPuzzleEffect::DrawPiece(int32_t c, int32_t r) {
  const int32_t x0 = CellW * c, y0 = CellH * r, midX = x0 + CellW / 2, midY = y0 + CellH / 2;
  const int32_t t = TabR;
  const auto colour = [&](TColor k) {
    MaskDIB.SetPen(TPenStyle::Solid, 1, k);
    MaskDIB.SetBrush(TBrushStyle::Solid, 0, k);
  };
  colour(clWhite);
  MaskDIB.FillRect(Rect(x0, y0, x0 + CellW, y0 + CellH));
  if ((c + r) % 2 == 1) {
    if (r > 0) {  // tab on the top edge
      MaskDIB.Ellipse(midX - t, y0 - 2 * t, midX + t, y0);
      MaskDIB.FillRect(Rect(midX - t, y0 - t, midX + t, y0));
    }
    if (r < kRows - 1) {  // tab on the bottom edge
      MaskDIB.Ellipse(midX - t, y0 + CellH, midX + t, y0 + CellH + 2 * t);
      MaskDIB.FillRect(Rect(midX - t, y0 + CellH, midX + t, y0 + CellH + t));
    }
    colour(clBlack);
    if (c > 0 && !Placed[c - 1][r]) {  // socket on the left edge
      MaskDIB.Ellipse(x0, midY - t, x0 + 2 * t, midY + t);
      MaskDIB.FillRect(Rect(x0, midY - t, x0 + t, midY + t));
    }
    if (c < kColumns - 1 && !Placed[c + 1][r]) {  // socket on the right edge
      MaskDIB.Ellipse(x0 + CellW - 2 * t, midY - t, x0 + CellW, midY + t);
      MaskDIB.FillRect(Rect(x0 + CellW - t, midY - t, x0 + CellW, midY + t));
    }
  } else {
    if (c > 0) {  // tab on the left edge
      MaskDIB.Ellipse(x0 - 2 * t, midY - t, x0, midY + t);
      MaskDIB.FillRect(Rect(x0 - t, midY - t, x0, midY + t));
    }
    if (c < kColumns - 1) {  // tab on the right edge
      MaskDIB.Ellipse(x0 + CellW, midY - t, x0 + CellW + 2 * t, midY + t);
      MaskDIB.FillRect(Rect(x0 + CellW, midY - t, x0 + CellW + t, midY + t));
    }
    colour(clBlack);
    if (r > 0 && !Placed[c][r - 1]) {  // socket on the top edge
      MaskDIB.Ellipse(midX - t, y0, midX + t, y0 + 2 * t);
      MaskDIB.FillRect(Rect(midX - t, y0, midX + t, y0 + t));
    }
    if (r < kRows - 1 && !Placed[c][r + 1]) {  // socket on the bottom edge
      MaskDIB.Ellipse(midX - t, y0 + CellH - 2 * t, midX + t, y0 + CellH);
      MaskDIB.FillRect(Rect(midX - t, y0 + CellH - t, midX + t, y0 + CellH));
    }
  }
  Placed[c][r] = true;
  // The cell and its tabs, with a pixel to spare for the pen.
  const int32_t reach = 2 * t + 1;
  return Rect(std::max(x0 - reach, 0), std::max(y0 - reach, 0), std::min(x0 + CellW + reach, ScreenWidth),
              std::min(y0 + CellH + reach, ScreenHeight));
}

void TPuzzleEffect::Compose(const TRect& rect) {
  if (!Composable || rect.Left >= rect.Right) return;
  const size_t offset = 3 * size_t(rect.Left), bytes = 3 * size_t(rect.Width());
  for (int32_t y = rect.Top; y < rect.Bottom; ++y) {
    const uint8_t* a = pixels::DisplayRow(BufferDIB, y) + offset;
    const uint8_t* b = pixels::DisplayRow(PictureDIB, y) + offset;
    const uint8_t* m = pixels::DisplayRow(MaskDIB, y) + offset;
    uint8_t* out = pixels::DisplayRow(FrameDIB, y) + offset;
    // The mask holds only black and white. A white piece shows the incoming
    // picture exactly: a blend weighted 255/256 would leave it one level
    // short, and the last frame would not be the incoming picture.
    for (size_t i = 0; i < bytes; ++i) out[i] = (m[i] & 0x80) ? a[i] : b[i];
  }
}

bool TPuzzleEffect::Prepare() {
  MaskDIB.SetSize(ScreenWidth, -ScreenHeight, 24);
  FrameDIB.SetSize(ScreenWidth, -ScreenHeight, 24);
  ResizeSurface(PictureDIB, ScreenRect.Right, ScreenRect.Bottom);
  ResizeSurface(BufferDIB, ScreenRect.Right, ScreenRect.Bottom);
  MaskDIB.Clear(clBlack);
  switch (Random(5)) {
    case 0: PictureDIB.Clear(clBlack); break;  // the new picture is assembled on black
    case 1:                                    // black pieces cover the old picture
      GrabScreenDIB(PictureDIB);
      BufferDIB.Clear(clBlack);
      break;
    default: GrabScreenDIB(PictureDIB); break;  // the new picture over the old one
  }
  CellW = (ScreenWidth + kColumns - 1) / kColumns;  // rounded up
  CellH = (ScreenHeight + kRows - 1) / kRows;
  TabR = CellH / 7;

  for (int32_t r = 0; r < kRows; ++r)
    for (int32_t c = 0; c < kColumns; ++c) Cells.emplace_back(c, r);
  Shuffle(std::span(Cells));

  // With the mask all black the frame is PictureDIB; from then on a piece
  // changes only its own cell and tabs, so only those are composed and shown.
  // A surface that would not line up with the frame is not read at all.
  Composable = true;
  for (const TFastDIB* s : {&PictureDIB, &BufferDIB})
    Composable = Composable && s->BitCount() == 24 && s->Width() == ScreenWidth && s->RowCount() == ScreenHeight;
  Compose(ScreenRect);
  return true;
}

void TPuzzleEffect::Run() {
  bool first = true;
  for (const auto& [c, r] : Cells) {
    if (!CanContinue()) break;
    BeginFrame();
    TRect changed = DrawPiece(c, r);
    Compose(changed);
    if (first) changed = ScreenRect;
    first = false;
    FrameDIB.DrawRect(Canvas(), changed.Left, changed.Top, changed.Width(), changed.Height(), changed.Left,
                      changed.Top);
    EndFrame(10);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewPuzzleEffect(TEffects& effects) {
  return std::make_unique<TPuzzleEffect>(effects);
}

}  // namespace nocturne
