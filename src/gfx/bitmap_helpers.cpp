#include "gfx/bitmap_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/blit.h"
#include "gfx/filters.h"

namespace nocturne {

namespace {

void DrawWhole(TBitmap& dest, const TBitmap& source) {
  StretchBlit(dest.Dib(), 0, 0, source.Width(), source.Height(), source.Dib(), 0, 0, source.Width(), source.Height(),
              TRop::SrcCopy);
}

// StepToward over a row, for steps of 0 to 255, in byte lanes: a step up is a
// saturating add held at the target, a step down a saturating subtraction
// held at it. The AVX2 build is chosen at load time where the processor has it.
__attribute__((target_clones("avx2", "default"))) bool FadeRow(uint8_t* __restrict p, const uint8_t* __restrict t,
                                                               int32_t bytes, uint8_t step) {
  uint8_t differs = 0;
  for (int32_t i = 0; i < bytes; ++i) {
    const uint8_t v = p[i], goal = t[i];
    differs |= uint8_t(v != goal);
    const auto sum = uint8_t(v + step);
    const uint8_t up = sum < v ? uint8_t(255) : sum;
    const uint8_t down = v > step ? uint8_t(v - step) : uint8_t(0);
    p[i] = v < goal ? std::min(up, goal) : std::max(down, goal);
  }
  return differs != 0;
}

}  // namespace

std::unique_ptr<TBitmap> CopyBitmap(const TBitmap& source) {
  auto copy = std::make_unique<TBitmap>();
  copy->SetPixelFormat(source.PixelFormat());
  copy->SetSize(source.Width(), source.Height());
  DrawWhole(*copy, source);
  return copy;
}

void AssignBitmap(TBitmap& dest, const TBitmap& source) {
  // Made 24 bits first, so a 16-bit dest does not round the colours on their way through.
  dest.SetPixelFormat(24);
  if (&dest == &source) return;
  dest.SetSize(source.Width(), source.Height());
  DrawWhole(dest, source);
}

void FitBitmap(TBitmap& bitmap, const TRect& rect) {
  const std::unique_ptr<TBitmap> copy = CopyBitmap(bitmap);
  bitmap.SetSize(rect.Width(), rect.Height());
  StretchBlit(bitmap.Dib(), 0, 0, bitmap.Width(), bitmap.Height(), copy->Dib(), 0, 0, copy->Width(), copy->Height(),
              TRop::SrcCopy);
}

void FillBitmap(TBitmap& bitmap, TColor colour) {
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush.Color = colour;
  // Choosing a brush colour makes a clear brush solid again.
  if (canvas.Brush.Style == TBrushStyle::Clear) canvas.Brush.Style = TBrushStyle::Solid;
  canvas.FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

void BlurBitmap(TBitmap& bitmap, int32_t passes) {
  const int32_t width = bitmap.Width(), height = bitmap.Height();
  if (passes <= 0 || width < 3 || height < 3 || bitmap.PixelFormat() != 24) return;
  const ptrdiff_t step = bitmap.RowStep();
  const int32_t end = (width - 1) * 3;
  std::vector<uint16_t> others(static_cast<size_t>(end));
  for (int32_t pass = 0; pass < passes; ++pass) {
    uint8_t* row = bitmap.ScanLine(1);
    for (int32_t y = 1; y < height - 1; ++y, row += step) {
      // In place: the row above and the pixel to the left are already the new
      // ones. All but the left one are known before the row starts, so they
      // are summed first, many at a time; only the left pixel chains.
      const uint8_t* above = row - step;
      const uint8_t* below = row + step;
      for (int32_t i = 3; i < end; ++i)
        others[size_t(i)] = uint16_t(above[i - 3] + above[i] + above[i + 3] + row[i] + row[i + 3] + below[i - 3] +
                                     below[i] + below[i + 3]);
      // The left pixel's new channels stay in registers rather than going through memory.
      uint32_t blue = row[0], green = row[1], red = row[2];
      for (int32_t i = 3; i < end; i += 3) {
        blue = (blue + others[size_t(i)]) / 9;
        green = (green + others[size_t(i + 1)]) / 9;
        red = (red + others[size_t(i + 2)]) / 9;
        row[i] = uint8_t(blue), row[i + 1] = uint8_t(green), row[i + 2] = uint8_t(red);
      }
    }
  }
}

void MaskBlendBitmaps(const TBitmap& a, const TBitmap& b, const TBitmap& mask, TBitmap& dest) {
  MaskBlend(a.Dib(), b.Dib(), mask.Dib(), dest.Dib());
}

bool StepToward(uint8_t& value, uint8_t target, int32_t step) {
  if (value == target) return false;
  if (value > target) {
    value = uint8_t(std::max<int32_t>(std::max(0, value - step), target));
  } else {
    value = uint8_t(std::min<int32_t>(std::min(255, value + step), target));
  }
  return true;
}

bool FadeStep(TBitmap& bitmap, const TBitmap* target, int32_t step,
              const std::function<void(const std::string&)>& showMessage) {
  bitmap.SetPixelFormat(24);
  if (!target) {
    if (showMessage) showMessage("Bitmap is not assigned.");
    return false;
  }
  std::unique_ptr<TBitmap> converted;
  if (target->PixelFormat() != 24) {
    converted = CopyBitmap(*target);
    converted->SetPixelFormat(24);
    target = converted.get();
  }
  // Pixels are counted from the bitmap; a smaller target limits the work instead of being overrun.
  const int32_t width = std::min(bitmap.Width(), target->Width());
  const int32_t height = std::min(bitmap.Height(), target->Height());
  const int32_t bytes = width * 3;
  bool changed = false;
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = bitmap.ScanLine(y);
    const uint8_t* t = target->ScanLine(y);
    if (step < 0 || step > 255) {
      for (int32_t i = 0; i < bytes; ++i) changed |= StepToward(p[i], t[i], step);
    } else {
      changed |= FadeRow(p, t, bytes, uint8_t(step));
    }
  }
  return changed;
}

bool IsAllOneColour(const TBitmap& bitmap, TColor colour) { return IsAllOneColour(bitmap.Dib(), colour); }

bool IsAllOneColour(const TFastDIB& surface, TColor colour) {
  if (surface.BitCount() != 24) return false;
  const PixelTriple wanted = ColorToTriple(colour);
  for (int32_t y = 0; y < surface.RowCount(); ++y) {
    const PixelTriple* row = surface.Row24(y);
    for (int32_t x = 0; x < surface.Width(); ++x)
      if (!(row[x] == wanted)) return false;
  }
  return true;
}

int32_t Distance(int32_t a, int32_t b) {
  const auto sum = int32_t(uint32_t(a) * uint32_t(a) + uint32_t(b) * uint32_t(b));
  return int32_t(std::nearbyint(std::sqrt(std::fabs(double(sum)))));
}

TPoint MovePoint(int32_t direction, TPoint point) {
  switch (direction) {
    case 1:
      --point.Y;
      break;
    case 2:
      ++point.Y;
      break;
    case 3:
      --point.X;
      break;
    case 4:
      ++point.X;
      break;
    case 6:
      --point.X, --point.Y;
      break;
    case 7:
      ++point.X, --point.Y;
      break;
    case 8:
      --point.X, ++point.Y;
      break;
    case 9:
      ++point.X, ++point.Y;
      break;
    default:
      break;
  }
  return point;
}

}  // namespace nocturne
