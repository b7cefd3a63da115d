/*
 * Owns or borrows the pixel memory of a device-independent surface and keeps its header, row table
 * and channel shifts in step with it. Sizing resolves and checks the format and writes the channel
 * masks. Only when the layout changes does it then run LayoutFor, TakeLayout (which drops the old
 * block), AllocateRows (zeroed memory from the pool) and IndexRows, and reset OwnDC's pen and
 * brush. Large blocks go back through the TRelease deleter to a process-wide pool, to be reused by
 * the next surface of the same byte size. Drawing hands this surface and a canvas target to
 * StretchBlit, while shapes go through OwnDC, which draws on this surface.
 */
#include "gfx/fast_dib.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

#include "gfx/bitmap.h"
#include "gfx/blit.h"
#include "gfx/pixel_rows.h"

namespace nocturne {

namespace {

// Rows are padded to whole 32-bit words: 24 bits at width 5 is 120 bits, rounded to 128, so 16
// bytes; 1 bit at width 10 is 16 bits, rounded to 32, so 4 bytes.
int64_t StrideFor(int64_t width, uint16_t bitCount) {
  switch (bitCount) {
    case 1:
      return (((width + 7) / 8 * 8 + 31) & ~int64_t(31)) / 8;
    case 4:
      return (((4 * width + 7) / 8 * 8 + 31) & ~int64_t(31)) / 8;
    case 32:
      return 4 * width;
    default:
      return ((int64_t(bitCount) * width + 31) & ~int64_t(31)) / 8;
  }
}

// The bytes a row's pixels fill without padding; the stride minus this is Padding, e.g. 16 - 15 =
// 1 for 24 bits at width 5.
int64_t PixelBytesOfRow(int64_t width, uint16_t bitCount) {
  switch (bitCount) {
    case 1:
      return (width + 7) / 8;
    case 4:
      return (4 * width + 7) / 8;
    default:
      return width * bitCount / 8;
  }
}

// The span from the highest to the lowest set bit: 0x07E0 has 21 leading and 5 trailing zeros,
// giving 10 - 5 + 1 = 6.
uint8_t MaskWidth(uint32_t mask) {
  if (mask == 0) return 0;
  return uint8_t((31 - std::countl_zero(mask)) - std::countr_zero(mask) + 1);
}

// Bitfield masks sit in the first three colour-table entries; memcpy moves the four bytes without
// reinterpreting the struct.
void SetMask(TRGBQuad& entry, uint32_t mask) { std::memcpy(static_cast<void*>(&entry), &mask, 4); }
uint32_t GetMask(const TRGBQuad& entry) {
  uint32_t mask;
  std::memcpy(&mask, &entry, 4);
  return mask;
}

// Memory of large surfaces, kept for the next surface of the same size. A
// transition makes and drops several screen-sized surfaces, and memory fresh
// from the system costs a page fault per page on first touch: several times
// what clearing a kept block costs, and most of a first frame.
class TPixelPool {
 public:
  static constexpr size_t kSmallest = size_t(1) << 20;  // smaller blocks come and go cheaply
#if defined(__SANITIZE_ADDRESS__)
  static constexpr size_t kBudget = 0;  // reused blocks would hide use after release from the sanitizer
#else
  static constexpr size_t kBudget = size_t(64) << 20;  // about ten full-HD surfaces
#endif

  // bytes of zeros.
  uint8_t* Take(size_t bytes) {
    // Only exact byte counts are reused, so a kept block always fits the surface it is handed to.
    if (bytes >= kSmallest) {
      std::unique_lock lock(Guard);
      for (size_t i = 0; i < Kept.size(); ++i) {
        if (Kept[i].Bytes != bytes) continue;
        uint8_t* block = Kept[i].Block;
        KeptBytes -= bytes;
        Kept.erase(Kept.begin() + ptrdiff_t(i));
        // The lock is dropped before clearing, so other threads are not held while megabytes are
        // zeroed.
        lock.unlock();
        std::memset(block, 0, bytes);
        return block;
      }
    }
    // calloc: memory fresh from the system is zero already and is not cleared twice.
    auto* block = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!block) throw std::bad_alloc();
    return block;
  }

  void Give(uint8_t* block, size_t bytes) {
    if (bytes >= kSmallest) {
      const std::lock_guard lock(Guard);
      // Blocks past the budget are freed; under the address sanitizer the budget is 0, so every
      // block is.
      if (KeptBytes + bytes <= kBudget) {
        Kept.push_back({block, bytes});
        KeptBytes += bytes;
        return;
      }
    }
    std::free(block);
  }

 private:
  struct TKept {
    uint8_t* Block;
    size_t Bytes;
  };
  std::mutex Guard;
  std::vector<TKept> Kept;
  size_t KeptBytes = 0;
};

// Never destroyed: surfaces in static objects may be released after it would be.
TPixelPool& Pool() {
  static TPixelPool* pool = new TPixelPool;
  return *pool;
}

bool ValidBitCount(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

namespace {
// constinit gives the format its initial value before any dynamic initialisation, so surfaces
// sized from other files' static objects read it whatever the file order.
constinit TScreenFormat gScreenFormat;
}  // namespace

void SetScreenFormat(const TScreenFormat& format) { gScreenFormat = format; }
const TScreenFormat& ScreenFormat() { return gScreenFormat; }

// Widens an n-bit channel to 8 bits by repeating its bits, so the largest value maps to 255: for 5
// bits, 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132; 2 bits is value × 85. Other widths are
// just cast to a byte.
uint8_t ExpandChannel(uint32_t value, uint32_t bits) {
  switch (bits) {
    case 1:
      return value ? 255 : 0;
    case 2:
      return uint8_t(value * 64 + value * 16 + value * 4 + value);
    case 3:
      return uint8_t((value << 5) | (value << 2) | (value >> 1));
    case 4:
      return uint8_t((value << 4) | value);
    case 5:
      return uint8_t((value << 3) | (value >> 2));
    case 6:
      return uint8_t((value << 2) | (value >> 4));
    case 7:
      return uint8_t((value << 1) | (value >> 6));
    default:
      return uint8_t(value);
  }
}

// Sums absolute blue, green and red differences over entries 0 to lastIndex inclusive. 765 is the
// largest possible sum (3 × 255); the strict comparison keeps the lowest index among ties, and 0
// comes back when nothing is nearer than 765.
int32_t NearestColorIndex(const TRGBQuad* table, int32_t lastIndex, TColor colour) {
  const PixelTriple c = ColorToTriple(colour);
  int32_t best = 765, result = 0;
  for (int32_t i = 0; i <= lastIndex; ++i) {
    const int32_t d = std::abs(int32_t(table[i].Blue) - c.Blue) + std::abs(int32_t(table[i].Green) - c.Green) +
                      std::abs(int32_t(table[i].Red) - c.Red);
    if (d < best) {
      best = d;
      result = i;
    }
  }
  return result;
}

// Memory wrapped by ViewPixels is borrowed and stays the caller's; owned blocks return to the pool
// with the size they were taken at.
void TFastDIB::TRelease::operator()(uint8_t* p) const {
  if (!Borrowed) Pool().Give(p, Bytes);
}

TFastDIB::TFastDIB() : OwnDC(this) {}
TFastDIB::~TFastDIB() = default;

void TFastDIB::SetSize(int32_t width, int32_t height, uint16_t bitCount) {
  SetSizeEx(width, height, bitCount, 0, 0, 0);
}

namespace {

// The bit count and channel widths a request stands for: 0 bits means the
// screen's format, and no widths the format's standard ones.
struct TFormatRequest {
  uint16_t BitCount;
  uint8_t Red, Green, Blue;
  bool Bitfields;  // the widths were chosen, not implied
};

// (16, 0, 0, 0) gives 5-5-5 with Bitfields false; (16, 5, 6, 5) keeps 5-6-5 with Bitfields true;
// (0, ...) on a 16-bit screen overrides any passed widths with 5, the screen's green width, 5,
// which count as chosen.
TFormatRequest ResolveFormat(uint16_t bitCount, uint8_t redBits, uint8_t greenBits, uint8_t blueBits) {
  if (bitCount == 0) {
    const TScreenFormat& screen = ScreenFormat();
    bitCount = screen.Depth;
    if (bitCount == 16) {
      redBits = 5, greenBits = screen.GreenBits, blueBits = 5;
    } else if (bitCount == 32) {
      redBits = greenBits = blueBits = 8;
    }
  }
  if (redBits == 0 && greenBits == 0 && blueBits == 0) {
    const uint8_t w = bitCount == 16 ? 5 : bitCount == 32 ? 8 : 0;
    return {bitCount, w, w, w, false};
  }
  return {bitCount, redBits, greenBits, blueBits, true};
}

// The red, green and blue masks of 16- and 32-bit pixels, blue lowest.
void SetChannelMasks(std::array<TRGBQuad, 256>& colours, const TFormatRequest& f) {
  // Masks stack blue, green, red from bit 0: for 5-6-5, blue 0x1F, green low(11) less blue =
  // 0x7E0, red low(16) less both = 0xF800. A shift by 32 or more is undefined for 32-bit values,
  // so low gives all ones instead.
  const uint32_t sum = uint32_t(f.Red) + f.Green + f.Blue;
  auto low = [](uint32_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; };
  const uint32_t blue = low(f.Blue);
  const uint32_t green = low(uint32_t(f.Blue) + f.Green) & ~blue;
  const uint32_t red = (sum >= 32 ? 0xFFFFFFFFu : low(sum)) & ~(blue | green);
  SetMask(colours[0], red);
  SetMask(colours[1], green);
  SetMask(colours[2], blue);
}

// Rows and bytes of a layout, refused before anything is allocated when the
// image would not fit the header's 32-bit size.
struct TRowLayout {
  int64_t Count, Stride, ImageSize;
};

TRowLayout LayoutFor(int32_t width, int32_t height, uint16_t bitCount) {
  // A negative height marks a top-down surface; the row count is its magnitude, taken in 64 bits.
  const int64_t count = height < 0 ? -int64_t(height) : height;
  const int64_t stride = StrideFor(width, bitCount);
  // Division tests stride × count against UINT32_MAX without forming a product that could
  // overflow; the stride must also fit the int32 Stride field.
  if (stride > INT32_MAX || (count > 0 && stride > int64_t(UINT32_MAX) / count))
    throw std::length_error("surface too large");
  return {count, stride, stride * count};
}

}  // namespace

void TFastDIB::SetSizeEx(int32_t width, int32_t height, uint16_t bitCount, uint8_t redBits,
                         uint8_t greenBits, uint8_t blueBits) {
  // LayoutFor runs before TakeLayout, so a request that is too large throws while the old pixels
  // and row table are still in place.
  const TFormatRequest format = ResolveFormat(bitCount, redBits, greenBits, blueBits);
  if (!ValidBitCount(format.BitCount)) throw std::invalid_argument("unsupported bit count");
  if (width < 0 || height == INT32_MIN) throw std::invalid_argument("negative surface size");
  Info.Header.Compression = format.Bitfields ? BI_BITFIELDS : BI_RGB;
  if (format.BitCount == 16 || format.BitCount == 32) SetChannelMasks(Info.Colors, format);
  // An unchanged layout keeps its pixels, row table, pen and brush; only the compression and masks
  // above are rewritten.
  if (HasLayout(width, height, format.BitCount, format.Red, format.Green, format.Blue)) return;
  const TRowLayout layout = LayoutFor(width, height, format.BitCount);
  TakeLayout(width, height, format.BitCount, format.Red, format.Green, format.Blue, layout.Count, layout.Stride);
  AllocateRows(layout.ImageSize);
  ResetDrawingState();
}

bool TFastDIB::HasLayout(int32_t width, int32_t height, uint16_t bitCount, uint8_t redBits, uint8_t greenBits,
                         uint8_t blueBits) const {
  return Sized && width == Width() && height == Height() && bitCount == BitCount() && redBits == RedBits &&
         greenBits == GreenBits && blueBits == BlueBits;
}

void TFastDIB::TakeLayout(int32_t width, int32_t height, uint16_t bitCount, uint8_t redBits, uint8_t greenBits,
                          uint8_t blueBits, int64_t count, int64_t stride) {
  // Releasing the old block before AllocateRows takes a new one lets a same-sized block come
  // straight back from the pool.
  Pixels.reset();
  RowTable.clear();
  Info.Header.Width = width;
  Info.Header.Height = height;
  Info.Header.BitCount = bitCount;
  Info.Header.ImageSize = uint32_t(stride * count);
  Count = int32_t(count);
  Stride = int32_t(stride);
  Padding = int32_t(stride - PixelBytesOfRow(width, bitCount));
  RedBits = redBits, GreenBits = greenBits, BlueBits = blueBits;
  // For 5-6-5: red and blue shift right 3, green 2; green moves left 5 and red 11, matching the
  // masks 0x07E0 and 0xF800.
  auto shr = [](uint8_t bits) { return uint8_t(bits < 8 ? 8 - bits : 0); };
  RedShr = shr(redBits), GreenShr = shr(greenBits), BlueShr = shr(blueBits);
  GreenShl = blueBits;
  RedShl = uint8_t(blueBits + greenBits);
}

void TFastDIB::AllocateRows(int64_t imageSize) {
  // Pool blocks are zeroed, so a newly sized surface starts with every byte 0; a 0-byte image
  // leaves Pixels empty.
  if (imageSize > 0) Pixels = {Pool().Take(size_t(imageSize)), TRelease{size_t(imageSize), false}};
  IndexRows();
}

// Wraps caller memory as a top-down 32-bit surface without copying; the deleter leaves it alone,
// so the caller keeps it alive while the surface uses it. Unlike SetSizeEx it rebuilds the layout
// every time.
void TFastDIB::ViewPixels(int32_t width, int32_t height, uint8_t* pixels) {
  if (width < 0 || height < 0) throw std::invalid_argument("negative surface size");
  const TFormatRequest format = ResolveFormat(32, 0, 0, 0);
  Info.Header.Compression = BI_RGB;
  SetChannelMasks(Info.Colors, format);
  const TRowLayout layout = LayoutFor(width, -height, 32);
  TakeLayout(width, -height, 32, format.Red, format.Green, format.Blue, layout.Count, layout.Stride);
  if (layout.ImageSize > 0) Pixels = {pixels, TRelease{size_t(layout.ImageSize), true}};
  IndexRows();
  ResetDrawingState();
}

void TFastDIB::IndexRows() {
  RowTable.resize(size_t(Count));
  // Rows are in memory order: with a positive height, row 0 is the picture's bottom line.
  for (int64_t r = 0; r < Count; ++r) RowTable[size_t(r)] = Pixels.get() + r * Stride;
  Sized = true;
}

void TFastDIB::ResetDrawingState() {
  // A new surface starts with the default pen and brush, as a fresh device context does.
  OwnDC.Pen = TPen{};
  OwnDC.Brush = TBrush{};
  OwnDC.PenPos = {};
}

void TFastDIB::SetSizeFromInfo(const TBitmapInfo& info) {
  const TBitmapInfoHeader& h = info.Header;
  uint32_t compression = h.Compression;
  const uint32_t r = GetMask(info.Colors[0]), g = GetMask(info.Colors[1]), b = GetMask(info.Colors[2]);
  // Run-length headers become bitfields if masks are present, else plain RGB. Widths come from the
  // masks only for 16- and 32-bit bitfields (0xF800, 0x07E0, 0x001F give 5, 6, 5); otherwise they
  // stay 0 and take the defaults.
  if (compression == BI_RLE8 || compression == BI_RLE4) compression = (r | g | b) ? BI_BITFIELDS : BI_RGB;
  uint8_t rb = 0, gb = 0, bb = 0;
  if ((h.BitCount == 16 || h.BitCount == 32) && compression == BI_BITFIELDS) {
    rb = MaskWidth(r), gb = MaskWidth(g), bb = MaskWidth(b);
  }
  // The palette is copied in before sizing for formats of 8 bits or fewer.
  if (h.BitCount <= 8) Info.Colors = info.Colors;
  SetSizeEx(h.Width, h.Height, h.BitCount, rb, gb, bb);
}

void TFastDIB::CopyFrom(const TFastDIB& source, bool copyPixels) {
  if (&source == this) return;
  SetSizeFromInfo(source.Info);
  if (copyPixels && ImageSize() > 0) std::memcpy(PixelData(), source.PixelData(), std::min(ImageSize(), source.ImageSize()));
}

void TFastDIB::CopyFromBitmap(const TBitmap& bitmap) { CopyFrom(bitmap.Dib(), true); }

// Swaps rows pairwise through one spare row, then marks the height negative: with 5 rows, 0 swaps
// with 4 and 1 with 3, and row 2 stays. Surfaces of height 0 or already top-down are left alone.
void TFastDIB::MakeTopDown() {
  if (Height() <= 0) return;
  Info.Header.Height = -Count;
  if (Stride == 0) return;
  const size_t rowBytes = size_t(Stride);
  std::vector<uint8_t> spare(rowBytes);
  for (int32_t top = 0, bottom = Count - 1; top < bottom; ++top, --bottom) {
    std::memcpy(spare.data(), RowTable[size_t(top)], rowBytes);
    std::memcpy(RowTable[size_t(top)], RowTable[size_t(bottom)], rowBytes);
    std::memcpy(RowTable[size_t(bottom)], spare.data(), rowBytes);
  }
  Info.Header.Height = -Count;
}

void TFastDIB::Resize(int32_t newWidth, int32_t newHeight) {
  // The surface keeps its row order: pictures from bitmaps are top-down, and
  // blends pair memory rows, so a resized surface must not turn bottom-up.
  if (Height() < 0 && newHeight > 0) newHeight = -newHeight;
  // The same size would copy every pixel twice onto itself.
  if (Sized && newWidth == Width() && newHeight == Height()) return;
  // The old picture is copied out first because resizing replaces the pixel block; it is then
  // stretched over the whole new surface through OwnDC.
  TFastDIB copy;
  copy.CopyFrom(*this, true);
  if (Compression() == BI_BITFIELDS) {
    SetSizeEx(newWidth, newHeight, BitCount(), RedBits, GreenBits, BlueBits);
  } else {
    // Without bitfields the channel widths fall back to ResolveFormat's defaults.
    SetSize(newWidth, newHeight, BitCount());
  }
  // Count rather than Height(), which is negative for top-down surfaces.
  copy.StretchDraw(OwnDC, 0, 0, Width(), Count);
}

void TFastDIB::Clear(TColor colour) {
  if (Count == 0 || Width() == 0) return;
  const uint32_t packed = pixels::PackedColor(*this, colour);
  // A 3-byte pixel does not repeat every 4 bytes, so 24-bit surfaces fill the first row and copy
  // its pixel bytes to the rest, leaving padding as it is.
  if (BitCount() == 24) {
    pixels::FillSpan(*this, RowTable[0], 0, Width(), packed);
    const size_t bytes = size_t(Width()) * 3;
    for (int32_t r = 1; r < Count; ++r) std::memcpy(RowTable[size_t(r)], RowTable[0], bytes);
    return;
  }
  uint32_t pattern = packed;
  switch (BitCount()) {
    case 1:
      // Widens the packed value to a full byte: 1 bit becomes 0x00 or 0xFF and a 4-bit index 0xA
      // becomes 0xAA; bytes then repeat four times (0xAAAAAAAA) and 16-bit words twice.
      pattern = (pattern & 1) ? 0xFF : 0;
      break;
    case 4:
      pattern = (pattern & 0x0F) * 0x11;
      break;
    default:
      break;
  }
  if (BitCount() <= 8) pattern = (pattern & 0xFF) * 0x01010101u;
  if (BitCount() == 16) pattern = (pattern & 0xFFFF) * 0x00010001u;
  // The pattern is a repeated byte, word or dword; filling whole words covers every format.
  uint8_t* p = PixelData();
  const size_t size = ImageSize();
  size_t i = 0;
  // Padding bytes are filled too.
  for (; i + 4 <= size; i += 4) std::memcpy(p + i, &pattern, 4);
  if (i < size) std::memcpy(p + i, &pattern, size - i);
}

// Count is the height's magnitude, so this holds for both row orders.
bool TFastDIB::InBounds(int32_t x, int32_t y) const { return x >= 0 && x < Width() && y >= 0 && y < Count; }

// Draws nothing without a target. Draw copies the whole surface at its own size with the given
// raster operation; the others always copy, DrawRect a same-sized part and StretchRect a part
// scaled to w × h.
void TFastDIB::Draw(TCanvas& dc, int32_t x, int32_t y, TRop rop) const {
  if (dc.GetTarget()) StretchBlit(*dc.GetTarget(), x, y, Width(), Count, *this, 0, 0, Width(), Count, rop);
}

void TFastDIB::StretchDraw(TCanvas& dc, int32_t x, int32_t y, int32_t w, int32_t h) const {
  if (dc.GetTarget()) StretchBlit(*dc.GetTarget(), x, y, w, h, *this, 0, 0, Width(), Count, TRop::SrcCopy);
}

void TFastDIB::DrawRect(TCanvas& dc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                        int32_t srcY) const {
  if (dc.GetTarget()) StretchBlit(*dc.GetTarget(), x, y, w, h, *this, srcX, srcY, w, h, TRop::SrcCopy);
}

void TFastDIB::StretchRect(TCanvas& dc, int32_t x, int32_t y, int32_t w, int32_t h, int32_t srcX,
                           int32_t srcY, int32_t srcW, int32_t srcH) {
  if (dc.GetTarget()) StretchBlit(*dc.GetTarget(), x, y, w, h, *this, srcX, srcY, srcW, srcH, TRop::SrcCopy);
}

// These set and use OwnDC's state, which lasts until a resize to a new layout resets it.
void TFastDIB::SetPen(TPenStyle style, int32_t width, TColor colour) { OwnDC.Pen = {style, width, colour}; }
void TFastDIB::SetBrush(TBrushStyle style, int32_t hatch, TColor colour) { OwnDC.Brush = {style, hatch, colour}; }
void TFastDIB::FillRect(const TRect& rect) { OwnDC.FillRect(rect); }
void TFastDIB::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { OwnDC.Ellipse(x1, y1, x2, y2); }
void TFastDIB::MoveTo(int32_t x, int32_t y) { OwnDC.MoveTo(x, y); }
void TFastDIB::LineTo(int32_t x, int32_t y) { OwnDC.LineTo(x, y); }

}  // namespace nocturne
