#include "gfx/bitmap_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/blit.h"
#include "gfx/cpu_features.h"
#include "gfx/filters.h"
#include "gfx/pixel_rows.h"

namespace nocturne {

namespace {

void DrawWhole(TBitmap& dest, const TBitmap& source) {
  StretchBlit(dest.Dib(), 0, 0, source.Width(), source.Height(), source.Dib(), 0, 0, source.Width(), source.Height(),
              TRop::SrcCopy);
}

// StepToward over a row, for steps of 0 to 255, in byte lanes: a step up is a
// saturating add held at the target, a step down a saturating subtraction
// held at it.
bool FadeRow(uint8_t* p, const uint8_t* t, int32_t bytes, uint8_t step) {
  return cpu::RunVectorised(
      [](uint8_t* __restrict p, const uint8_t* __restrict t, int32_t bytes, uint8_t step) {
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
      },
      p, t, bytes, step);
}

// The in-place 3 x 3 box blur chains every pixel to its new left neighbour, so
// one row is a serial chain of divisions. Several passes run at once instead,
// each two rows behind the one before: pass p works on row y while pass p - 1
// works on row y + 2, which is exactly when every row pass p reads is in the
// state the one-pass-at-a-time order gives it. Those rows are independent, so
// their chains interleave, and the few rows in flight stay in the cache.
constexpr int32_t kBoxBlurLanes = 5;

struct TBoxBlurRows {
  uint8_t* First;  // scan line 0
  ptrdiff_t Step;
  int32_t Width, Height;
};

// Sums of the eight pixels around each byte of a row but the left one, which
// the chain supplies.
void BoxBlurSums(uint16_t* sums, const uint8_t* above, const uint8_t* row, const uint8_t* below, int32_t end) {
  cpu::RunVectorised(
      [](uint16_t* __restrict sums, const uint8_t* __restrict above, const uint8_t* __restrict row,
         const uint8_t* __restrict below, int32_t end) {
        for (int32_t i = 3; i < end; ++i)
          sums[i] = uint16_t(above[i - 3] + above[i] + above[i + 3] + row[i] + row[i + 3] + below[i - 3] + below[i] +
                             below[i + 3]);
      },
      sums, above, row, below, end);
}

// (left + eight others) div 9 by table: one load instead of a multiply and a shift in the chain.
constexpr auto kNinths = [] {
  std::array<uint8_t, 9 * 255 + 1> table{};
  for (size_t v = 0; v < table.size(); ++v) table[v] = uint8_t(v / 9);
  return table;
}();

// The serial part of a row: each pixel's new channels from its new left
// neighbour and the sums of the other eight, for Rows rows side by side.
template <int Rows>
void BoxBlurChains(uint8_t* const* lines, const uint16_t* sums, size_t sumsStep, int32_t end) {
  uint8_t* line[Rows];
  uint32_t left[Rows][3];
  for (int32_t r = 0; r < Rows; ++r) {
    line[r] = lines[r];
    for (int32_t k = 0; k < 3; ++k) left[r][k] = line[r][k];
  }
  for (int32_t i = 3; i < end; i += 3)
    for (int32_t r = 0; r < Rows; ++r)
      for (int32_t k = 0; k < 3; ++k) {
        left[r][k] = kNinths[left[r][k] + sums[size_t(r) * sumsStep + size_t(i + k)]];
        line[r][i + k] = uint8_t(left[r][k]);
      }
}

template <int Lanes>
void BoxBlurPasses(const TBoxBlurRows& rows) {
  const int32_t end = (rows.Width - 1) * 3;  // bytes up to the right border pixel
  const size_t rowBytes = size_t(rows.Width) * 3;
  // A lane with no row to blur (while the passes ramp up or down) works on a
  // scratch row between two others, where its results do no harm.
  std::vector<uint8_t> scratch(3 * rowBytes);
  std::vector<uint16_t> others(Lanes * rowBytes);
  const int32_t interior = rows.Height - 2;
  for (int32_t stage = 0; stage < interior + 2 * (Lanes - 1); ++stage) {
    uint8_t* line[Lanes];
    for (int32_t lane = 0; lane < Lanes; ++lane) {
      const int32_t y = 1 + stage - 2 * lane;
      const bool real = y >= 1 && y <= interior;
      line[lane] = real ? rows.First + y * rows.Step : scratch.data() + rowBytes;
      const uint8_t* above = real ? line[lane] - rows.Step : scratch.data();
      const uint8_t* row = line[lane];
      const uint8_t* below = real ? line[lane] + rows.Step : scratch.data() + 2 * rowBytes;
      // Everything but the new left pixel is known before the row starts, so
      // it is summed first, many at a time.
      BoxBlurSums(others.data() + size_t(lane) * rowBytes, above, row, below, end);
    }
    // Two rows' chains at a time: six fit in registers, more spill.
    for (int32_t lane = 0; lane < Lanes; lane += 2) {
      const uint16_t* sums = others.data() + size_t(lane) * rowBytes;
      if (lane + 1 < Lanes)
        BoxBlurChains<2>(line + lane, sums, rowBytes, end);
      else
        BoxBlurChains<1>(line + lane, sums, rowBytes, end);
    }
  }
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

bool ReduceToArea(TBitmap& bitmap, int32_t areaWidth, int32_t areaHeight) {
  const int32_t w = bitmap.Width(), h = bitmap.Height();
  if (areaWidth <= 0 || areaHeight <= 0 || (w <= areaWidth && h <= areaHeight)) return false;
  TBitmap reduced;
  reduced.SetSize(std::min(w, areaWidth), std::min(h, areaHeight));
  StretchBlit(reduced.Dib(), 0, 0, reduced.Width(), reduced.Height(), bitmap.Dib(), 0, 0, w, h, TRop::SrcCopy);
  bitmap.SetSize(0, 0);  // the large memory goes before the copy back is made
  AssignBitmap(bitmap, reduced);
  return true;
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
  TBoxBlurRows rows{bitmap.ScanLine(0), bitmap.RowStep(), width, height};
  for (int32_t done = 0; done < passes; done += kBoxBlurLanes) {
    switch (std::min(passes - done, kBoxBlurLanes)) {
      case 1:
        BoxBlurPasses<1>(rows);
        break;
      case 2:
        BoxBlurPasses<2>(rows);
        break;
      case 3:
        BoxBlurPasses<3>(rows);
        break;
      case 4:
        BoxBlurPasses<4>(rows);
        break;
      default:
        BoxBlurPasses<5>(rows);
        break;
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

int32_t FadeStepsNeeded(const TFastDIB& from, const TFastDIB& to, int32_t step) {
  const int32_t rows = std::min(from.RowCount(), to.RowCount());
  const int32_t bytes = 3 * std::min(from.Width(), to.Width());
  if (from.BitCount() != 24 || to.BitCount() != 24 || step <= 0) return 0;
  uint8_t largest = 0;
  for (int32_t y = 0; y < rows && largest < 255; ++y) {
    const uint8_t* a = pixels::DisplayRow(from, y);
    const uint8_t* b = pixels::DisplayRow(to, y);
    uint8_t row = 0;
    for (int32_t i = 0; i < bytes; ++i) row = std::max(row, uint8_t(std::max(a[i], b[i]) - std::min(a[i], b[i])));
    largest = std::max(largest, row);
  }
  return (largest + std::min(step, 255) - 1) / std::min(step, 255);
}

bool IsAllOneColour(const TBitmap& bitmap, TColor colour) { return IsAllOneColour(bitmap.Dib(), colour); }

bool IsAllOneColour(const TFastDIB& surface, TColor colour) {
  if (surface.BitCount() != 24) return false;
  const PixelTriple wanted = ColorToTriple(colour);
  if (wanted.Blue == wanted.Green && wanted.Green == wanted.Red) {
    // Black (the test of every grab) and greys are one byte value throughout:
    // a whole row is tested at once, many bytes at a time.
    const size_t bytes = size_t(surface.Width()) * 3;
    for (int32_t y = 0; y < surface.RowCount(); ++y) {
      const uint8_t* row = surface.Rows()[y];
      uint8_t differs = 0;
      for (size_t i = 0; i < bytes; ++i) differs |= uint8_t(row[i] ^ wanted.Blue);
      if (differs) return false;
    }
    return true;
  }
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
