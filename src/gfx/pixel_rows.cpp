/*
 * Converts between a surface's stored pixel format and rows of 24-bit triples, and writes colour
 * values into rows. PackedColor turns a colour into the stored value that FillSpan then writes
 * over a span. UnpackRow and PackRow move whole rows to and from triples: by plain copy for 24
 * bits, by channel masks and shifts for 16 and 32 bits, and through the colour table for 1, 4 and
 * 8 bits. In each function the surface's BitCount picks the branch, and any other bit count leaves
 * the row untouched, or gives 0 from PackedColor.
 */
#include "gfx/pixel_rows.h"

#include <algorithm>
#include <cstring>

#include "gfx/bgrx_rows.h"

namespace nocturne::pixels {

namespace {

// The shift is done in 64 bits so that a 32-bit channel gives 0xFFFFFFFF instead of an
// out-of-range shift; 5 bits give 31.
uint32_t ChannelMask(uint32_t bits) { return uint32_t((uint64_t(1) << bits) - 1); }

// A channel of up to 32 bits widened or narrowed to 8.
uint8_t ToByte(uint32_t value, uint32_t bits) {
  // Wider channels keep only their top 8 bits: a 10-bit 1023 shifted right by 2 gives 255.
  return bits > 8 ? uint8_t(value >> (bits - 8)) : ExpandChannel(value, bits);
}

template <typename Word>
void UnpackFields(const TFastDIB& dib, const Word* in, int32_t count, PixelTriple* out) {
  const uint32_t rb = dib.RedBits, gb = dib.GreenBits, bb = dib.BlueBits;
  const uint32_t rm = ChannelMask(rb), gm = ChannelMask(gb), bm = ChannelMask(bb);
  const uint32_t rs = dib.RedShl, gs = dib.GreenShl;
  for (int32_t x = 0; x < count; ++x) {
    const uint32_t v = in[x];
    // Blue sits at bit 0 with no shift, while green and red are shifted down by their Shl values
    // before masking.
    out[x] = {ToByte(v & bm, bb), ToByte((v >> gs) & gm, gb), ToByte((v >> rs) & rm, rb)};
  }
}

template <typename Word>
void PackFields(const TFastDIB& dib, const PixelTriple* in, int32_t count, Word* out) {
  const uint32_t rr = dib.RedShr, gr = dib.GreenShr, br = dib.BlueShr;
  const uint32_t rs = dib.RedShl, gs = dib.GreenShl;
  for (int32_t x = 0; x < count; ++x) {
    const PixelTriple p = in[x];
    // Each byte first loses its low bits by Shr, then moves to its field by Shl: in a 5-6-5 layout
    // with red Shr 3 and Shl 11, red 255 becomes 31 << 11.
    out[x] = Word(((uint32_t(p.Red) >> rr) << rs) | ((uint32_t(p.Green) >> gr) << gs) |
                  (uint32_t(p.Blue) >> br));
  }
}

}  // namespace

uint32_t PackedColor(const TFastDIB& dib, TColor colour) {
  const PixelTriple t = ColorToTriple(colour);
  switch (dib.BitCount()) {
    case 24:
      // FillSpan's 24-bit case splits this value back into blue, green and red bytes.
      return (uint32_t(t.Red) << 16) | (uint32_t(t.Green) << 8) | t.Blue;
    case 16:
    case 32:
      return ((uint32_t(t.Red) >> dib.RedShr) << dib.RedShl) |
             ((uint32_t(t.Green) >> dib.GreenShr) << dib.GreenShl) | (uint32_t(t.Blue) >> dib.BlueShr);
    case 1:
    case 4:
    case 8:
      // The last index is (1 << bits) - 1, so on a 4-bit surface the search covers entries 0 to
      // 15.
      return uint32_t(NearestColorIndex(dib.GetInfo().Colors.data(), (1 << dib.BitCount()) - 1, colour));
    default:
      return 0;
  }
}

void FillSpan(const TFastDIB& dib, uint8_t* row, int32_t x0, int32_t x1, uint32_t packed) {
  switch (dib.BitCount()) {
    case 8:
      std::memset(row + x0, int(packed & 0xFF), size_t(x1 - x0));
      break;
    case 16: {
      auto* p = reinterpret_cast<uint16_t*>(row);
      std::fill(p + x0, p + x1, uint16_t(packed));
      break;
    }
    case 24: {
      const PixelTriple t{uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16)};
      auto* p = reinterpret_cast<PixelTriple*>(row);
      std::fill(p + x0, p + x1, t);
      break;
    }
    case 32: {
      auto* p = reinterpret_cast<uint32_t*>(row);
      std::fill(p + x0, p + x1, packed);
      break;
    }
    case 1:
      for (int32_t x = x0; x < x1; ++x) {
        // Pixels are stored high bit first, so x = 9 is bit 0x40 of byte 1; only the low bit of
        // packed counts.
        const uint8_t bit = uint8_t(0x80 >> (x & 7));
        row[x >> 3] = uint8_t((packed & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
      }
      break;
    case 4:
      for (int32_t x = x0; x < x1; ++x) {
        uint8_t& b = row[x >> 1];
        // Even pixels take the high nibble and odd pixels the low one; the other nibble of the
        // byte is kept.
        b = (x & 1) ? uint8_t((b & 0xF0) | (packed & 0x0F)) : uint8_t((b & 0x0F) | ((packed & 0x0F) << 4));
      }
      break;
    default:
      break;
  }
}

void UnpackRow(const TFastDIB& dib, const uint8_t* row, int32_t count, PixelTriple* out) {
  const TRGBQuad* table = dib.GetInfo().Colors.data();
  auto fromTable = [&](const uint8_t* indices) {
    for (int32_t x = 0; x < count; ++x) {
      const TRGBQuad& q = table[indices[x]];
      out[x] = {q.Blue, q.Green, q.Red};
    }
  };
  switch (dib.BitCount()) {
    case 24:
      // A 24-bit row already has the triples' byte order, so it is copied as it stands.
      std::memcpy(out, row, size_t(count) * 3);
      break;
    case 32:
      // Uncompressed 32-bit rows are read as blue, green, red bytes plus a fourth byte; only other
      // 32-bit layouts go through the masks.
      if (dib.Compression() == BI_RGB || IsBgrx(dib)) {
        BgrxRowToBgr(row, reinterpret_cast<uint8_t*>(out), count);
      } else {
        UnpackFields(dib, reinterpret_cast<const uint32_t*>(row), count, out);
      }
      break;
    case 16:
      UnpackFields(dib, reinterpret_cast<const uint16_t*>(row), count, out);
      break;
    case 8:
      fromTable(row);
      break;
    case 1:
    case 4: {
      // Unpacked into the tail of the output, which a triple per pixel always leaves room for.
      auto* indices = reinterpret_cast<uint8_t*>(out) + 2 * size_t(count);
      UnpackIndices(dib.BitCount(), row, count, indices);
      // Triple x ends at byte 3x + 2, which lies below index x + 1 at byte 2 count + x + 1, so
      // each index is read before a triple overwrites it; with count 4, triple 2 overwrites index
      // 0 only after that index was read.
      fromTable(indices);
      break;
    }
    default:
      break;
  }
}

void PackRow(const TFastDIB& dib, const PixelTriple* in, int32_t count, uint8_t* row) {
  switch (dib.BitCount()) {
    case 24:
      std::memcpy(row, in, size_t(count) * 3);
      break;
    case 32:
      if (IsBgrx(dib))
        BgrRowToBgrx(reinterpret_cast<const uint8_t*>(in), row, count, 0);
      else
        PackFields(dib, in, count, reinterpret_cast<uint32_t*>(row));
      break;
    case 16:
      PackFields(dib, in, count, reinterpret_cast<uint16_t*>(row));
      break;
    case 1:
    case 4:
    case 8: {
      const TRGBQuad* table = dib.GetInfo().Colors.data();
      const int32_t last = (1 << dib.BitCount()) - 1;
      const TFastDIB& d = dib;
      for (int32_t x = 0; x < count; ++x) {
        const PixelTriple p = in[x];
        const uint8_t index = uint8_t(NearestColorIndex(table, last, RGBColor(p.Red, p.Green, p.Blue)));
        if (d.BitCount() == 8) {
          row[x] = index;
        } else {
          // A one-pixel span sets just this pixel's bits, so the other pixels sharing its byte
          // keep their values.
          FillSpan(d, row, x, x + 1, index);
        }
      }
      break;
    }
    default:
      break;
  }
}

// Any bits value other than 1 is read as 4 bits.
void UnpackIndices(int32_t bits, const uint8_t* row, int32_t count, uint8_t* out) {
  if (bits == 1) {
    for (int32_t x = 0; x < count; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
  } else {
    for (int32_t x = 0; x < count; ++x) out[x] = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
  }
}

void PackIndices(int32_t bits, const uint8_t* in, int32_t count, uint8_t* row) {
  if (bits == 1) {
    for (int32_t x = 0; x < count; ++x) {
      const uint8_t bit = uint8_t(0x80 >> (x & 7));
      row[x >> 3] = uint8_t((in[x] & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
    }
  } else {
    for (int32_t x = 0; x < count; ++x) {
      uint8_t& b = row[x >> 1];
      b = (x & 1) ? uint8_t((b & 0xF0) | (in[x] & 0x0F)) : uint8_t((b & 0x0F) | ((in[x] & 0x0F) << 4));
    }
  }
}

bool IsBgrx(const TFastDIB& dib) {
  // Only the channel widths are checked, not the channel shifts.
  return dib.BitCount() == 32 && dib.RedBits == 8 && dib.GreenBits == 8 && dib.BlueBits == 8;
}

bool SameLayout(const TFastDIB& a, const TFastDIB& b) {
  if (a.BitCount() != b.BitCount()) return false;
  // For 16 and 32 bits only the channel widths are compared; for other counts the bit count alone
  // decides, so colour tables are never compared.
  if (a.BitCount() == 16 || a.BitCount() == 32)
    return a.RedBits == b.RedBits && a.GreenBits == b.GreenBits && a.BlueBits == b.BlueBits;
  return true;
}

}  // namespace nocturne::pixels
