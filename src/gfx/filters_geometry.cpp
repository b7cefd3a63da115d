// Mosaic, flips and the wrapping scroll: in place, moving whole pixels.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/filters.h"
#include "gfx/pixel_rows.h"

namespace nocturne {

namespace {

// Mirrors the bit order of a byte in three swaps: nibbles, then bit pairs, then single bits, so
// 0x01 becomes 0x10, then 0x40, then 0x80.
uint8_t ReverseBits(uint8_t b) {
  b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

// Swaps pixel i with pixel width - 1 - i, working in from both ends through a B-byte buffer; the
// middle pixel of an odd width stays, and widths of 0 or 1 change nothing.
template <int B>
void ReversePixels(uint8_t* row, int32_t width) {
  for (int32_t i = 0, j = width - 1; i < j; ++i, --j) {
    uint8_t tmp[B];
    std::memcpy(tmp, row + i * B, B);
    std::memcpy(row + i * B, row + j * B, B);
    std::memcpy(row + j * B, tmp, B);
  }
}

template <int B>
void MosaicOf(TFastDIB& dib, int64_t bw, int64_t bh) {
  const int32_t width = dib.Width(), height = dib.RowCount();
  uint8_t* const* rows = dib.Rows();
  std::vector<uint8_t> band(size_t(width) * B);
  uint8_t* out = band.data();
  for (int64_t y = 0; y < height; y += bh) {
    // The sample row lies ceil(bh / 2) rows into the band, clamped to the last row: for bh = 4 and
    // y = 8 it is row 10, and for bh = 1 it is the next row down, which no earlier band has
    // written.
    const uint8_t* samples = rows[std::min<int64_t>(y + bh / 2 + bh % 2, height - 1)];
    // Every sample of the band is read before any of its rows is written.
    if (bw == 1) {
      // Single columns: the sample row one pixel to the left, the last pixel repeated.
      std::memcpy(out, samples + B, size_t(width - 1) * B);
      std::memcpy(out + size_t(width - 1) * B, samples + size_t(width - 1) * B, B);
    } else {
      // Each block of bw columns repeats the pixel ceil(bw / 2) to its right, clamped to the last
      // column; for bw = 1 that gives the same shifted copy as the branch above.
      for (int64_t x = 0; x < width; x += bw) {
        const uint8_t* sample = samples + std::min<int64_t>(x + bw / 2 + bw % 2, width - 1) * B;
        const int64_t end = std::min<int64_t>(x + bw, width);
        for (int64_t i = x; i < end; ++i) std::memcpy(out + i * B, sample, B);
      }
    }
    const int64_t last = std::min<int64_t>(y + bh, height);
    for (int64_t r = y; r < last; ++r) std::memcpy(rows[r], out, band.size());
  }
}

}  // namespace

void Mosaic(TFastDIB& dib, int32_t blockWidth, int32_t blockHeight) {
  // Negative block sizes count as their magnitude, taken in 64 bits so that negating the smallest
  // int32 cannot overflow and y + bh stays exact.
  const int64_t bw = blockWidth < 0 ? -int64_t(blockWidth) : blockWidth;
  const int64_t bh = blockHeight < 0 ? -int64_t(blockHeight) : blockHeight;
  const int32_t width = dib.Width();
  // Formats below 8 bits are left unchanged, and a zero width is refused because the single-column
  // copy sizes its memcpy as width - 1.
  if (bw == 0 || bh == 0 || dib.BitCount() < 8 || width == 0) return;
  switch (dib.BitCount() / 8) {
    case 1:
      return MosaicOf<1>(dib, bw, bh);
    case 2:
      return MosaicOf<2>(dib, bw, bh);
    case 3:
      return MosaicOf<3>(dib, bw, bh);
    default:
      return MosaicOf<4>(dib, bw, bh);
  }
}

void FlipHorizontal(TFastDIB& dib) {
  const int32_t width = dib.Width();
  for (int32_t y = 0; y < dib.RowCount(); ++y) {
    uint8_t* row = dib.Rows()[y];
    switch (dib.BitCount()) {
      case 1:
        // Whole bytes are reversed in order and then the bits inside each, so the top bit of byte
        // 0 in a 16-pixel row ends as the lowest bit of byte 1.
        std::reverse(row, row + width / 8);
        std::transform(row, row + width / 8, row, ReverseBits);
        break;
      case 4:
        std::reverse(row, row + width / 2);
        std::transform(row, row + width / 2, row, [](uint8_t b) { return uint8_t(b >> 4 | b << 4); });
        break;
      case 8:
        ReversePixels<1>(row, width);
        break;
      case 16:
        ReversePixels<2>(row, width);
        break;
      case 24:
        pixels::ReverseTriples(row, width);
        break;
      case 32:
        ReversePixels<4>(row, width);
        break;
      default:
        break;
    }
  }
}

void FlipVertical(TFastDIB& dib) {
  // Only the pixel bytes of each row are swapped, not its padding; rows swap from the outside in,
  // and the middle row of an odd count stays.
  const size_t bytes = size_t(dib.RowStride() - dib.RowPadding());
  for (int32_t top = 0, bottom = dib.RowCount() - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(dib.Rows()[top], dib.Rows()[top] + bytes, dib.Rows()[bottom]);
}

void ScrollWrap(TFastDIB& dib, int32_t dx, int32_t dy) {
  const int64_t rows = dib.RowCount(), width = dib.Width();
  if (dy != 0 && rows > 0 && dib.RowStride() > 0) {
    int64_t shift = dy;
    // A negative shift becomes the equivalent upward one: with 10 rows, dy = -3 gives 7 and dy =
    // -10 gives 10, a full turn; a shift above the row count is reduced, so 25 gives 5.
    if (shift < 0) shift = rows - ((-shift) % rows);
    if (shift > rows) shift %= rows;
    // Rows lie one after another in one block: the first rows are set aside,
    // the rest move to the start and the set-aside rows go to the end.
    const size_t stride = size_t(dib.RowStride());
    const size_t aside = size_t(shift) * stride, total = size_t(rows) * stride;
    // A full turn or none moves no rows, but the horizontal scroll must still run, hence the call
    // with dy = 0 instead of a plain return.
    if (aside == 0 || aside == total) return ScrollWrap(dib, dx, 0);
    std::vector<uint8_t> spare(dib.PixelData(), dib.PixelData() + aside);
    std::memmove(dib.PixelData(), dib.PixelData() + aside, total - aside);
    std::memcpy(dib.PixelData() + total - aside, spare.data(), aside);
  }
  const int64_t bytes = dib.BitCount() / 8;
  if (dx != 0 && width > 0 && bytes > 0) {
    int64_t shift = dx;
    if (shift < 0) shift = width - ((-shift) % width);
    if (shift > width) shift %= width;
    // With width 5 and dx = 2, each row ABCDE becomes CDEAB: the first shift pixels are set aside
    // and put after the rest.
    const size_t aside = size_t(shift * bytes), total = size_t(width * bytes);
    if (aside == 0 || aside == total) return;
    std::vector<uint8_t> spare(aside);
    for (int64_t y = 0; y < rows; ++y) {
      uint8_t* row = dib.Rows()[y];
      std::memcpy(spare.data(), row, aside);
      std::memmove(row, row + aside, total - aside);
      std::memcpy(row + total - aside, spare.data(), aside);
    }
  }
}

}  // namespace nocturne
