/*
 * Copies a rectangle of one surface onto a rectangle of another, stretching to the nearest pixel,
 * mirroring, and combining bytes by a raster operation. MapAxis turns each axis into a clipped run
 * of target indexes and the source index each one takes. StretchBlit then chooses one row function
 * per call: a plain span, a reversed span of triples, or a per-pixel pick through byte offsets. It
 * runs that function once per target row. Source rows reach it unchanged when both surfaces share
 * a layout, widened straight into a 32-bit target, or through TRowConverter in the target's pixel
 * form, while packed 1- and 4-bit targets are unpacked to one index byte per pixel and packed
 * again row by row.
 */
#include "gfx/blit.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "gfx/bgrx_rows.h"
#include "gfx/fast_dib.h"
#include "gfx/pixel_rows.h"

namespace nocturne {

namespace {

// Which source index each target index along one axis takes, for the target
// indexes [First, First + Source.size()) that land inside both surfaces.
struct TAxisMap {
  // Target index of the first usable pixel; -1 while MapAxis has found none.
  int32_t First = 0;
  std::vector<int32_t> Source;
};

// d and n are the target origin and signed extent, s and m the source's; the sizes are the
// surfaces' lengths along the axis. Gives false when no target index lands inside both surfaces.
bool MapAxis(int32_t d, int32_t n, int32_t s, int32_t m, int32_t targetSize, int32_t sourceSize, TAxisMap& map) {
  if (n == 0 || m == 0 || targetSize <= 0 || sourceSize <= 0) return false;
  // Widened to 64 bits so that negating a 32-bit minimum and the product i * am cannot overflow.
  const int64_t an = n < 0 ? -int64_t(n) : n, am = m < 0 ? -int64_t(m) : m;
  // The target covers [d, d + n), or [d + n, d) when mirrored, clipped here to [0, targetSize).
  const int64_t lo = std::max<int64_t>(n > 0 ? d : int64_t(d) + n, 0);
  const int64_t hi = std::min<int64_t>(n > 0 ? int64_t(d) + n : d, targetSize);
  map.First = -1;
  map.Source.clear();
  for (int64_t t = lo; t < hi; ++t) {
    // i counts from the origin's side, so for a mirrored target t = d - 1 is i = 0.
    const int64_t i = n > 0 ? t - d : int64_t(d) - 1 - t;
    // The floor of the scaled position: a target of 4 over a source of 2 gives j = 0, 0, 1, 1, and
    // a mirrored source with s = 2 then picks 1, 1, 0, 0.
    const int64_t j = i * am / an;
    const int64_t src = m > 0 ? s + j : int64_t(s) - 1 - j;
    // The source index moves one way only, so the usable targets form one run.
    if (src >= 0 && src < sourceSize) {
      if (map.First < 0) map.First = int32_t(t);
      map.Source.push_back(int32_t(src));
    } else if (map.First >= 0) {
      // Once the run has left the source it cannot come back, so the scan stops.
      break;
    }
  }
  return !map.Source.empty();
}

template <TRop R>
inline void Combine(uint8_t& d, uint8_t s) {
  if constexpr (R == TRop::SrcCopy) d = s;
  if constexpr (R == TRop::SrcAnd) d &= s;
  if constexpr (R == TRop::SrcPaint) d |= s;
  if constexpr (R == TRop::SrcInvert) d ^= s;
}

// One target row from a source row whose pixels follow one another.
template <TRop R>
void SpanRow(uint8_t* dst, const uint8_t* src, const int32_t*, int32_t bytes) {
  // bytes counts bytes, not pixels, and the offsets table goes unused.
  if constexpr (R == TRop::SrcCopy) {
    std::memcpy(dst, src, size_t(bytes));
  } else {
    for (int32_t i = 0; i < bytes; ++i) Combine<R>(dst[i], src[i]);
  }
}

// One target row from source pixels picked through a table of byte offsets.
template <int B, TRop R>
void PickRow(uint8_t* dst, const uint8_t* src, const int32_t* offsets, int32_t count) {
  // Offsets are byte offsets from src, which already points at a row in the target's byte form.
  for (int32_t i = 0; i < count; ++i, dst += B) {
    const uint8_t* s = src + offsets[i];
    if constexpr (R == TRop::SrcCopy) {
      std::memcpy(dst, s, B);
    } else {
      for (int b = 0; b < B; ++b) Combine<R>(dst[b], s[b]);
    }
  }
}

using TRowFn = void (*)(uint8_t*, const uint8_t*, const int32_t*, int32_t);

// src points at the run's lowest source pixel; the target's first pixel takes the highest.
void ReversedRow(uint8_t* dst, const uint8_t* src, const int32_t*, int32_t bytes) {
  pixels::CopyTriplesReversed(dst, src, bytes / 3);
}

template <TRop R>
TRowFn PickFor(int32_t bytes, bool contiguous) {
  // A contiguous run is copied byte by byte, whatever the pixel size.
  if (contiguous) return SpanRow<R>;
  switch (bytes) {
    case 1:
      return PickRow<1, R>;
    case 2:
      return PickRow<2, R>;
    case 3:
      return PickRow<3, R>;
    default:
      // Four-byte pixels land here; packed targets arrive with bytes 1 and take the one-byte case.
      return PickRow<4, R>;
  }
}

TRowFn RowFunction(TRop rop, int32_t bytes, bool contiguous) {
  switch (rop) {
    case TRop::SrcAnd:
      return PickFor<TRop::SrcAnd>(bytes, contiguous);
    case TRop::SrcPaint:
      return PickFor<TRop::SrcPaint>(bytes, contiguous);
    case TRop::SrcInvert:
      return PickFor<TRop::SrcInvert>(bytes, contiguous);
    default:
      return PickFor<TRop::SrcCopy>(bytes, contiguous);
  }
}

// Turns source rows into the target's pixel form when the two formats differ:
// the target's own format, or one index byte per pixel for 1- and 4-bit targets.
class TRowConverter {
 public:
  // Work holds up to four bytes per source pixel, enough for the row in any target form.
  TRowConverter(const TFastDIB& target, const TFastDIB& source) : Target(target), Source(source) {
    const size_t w = size_t(source.Width());
    Triples.resize(w);
    Work.resize(w * 4);
  }

  // The returned row lives in Work and is overwritten by the next call.
  const uint8_t* Row(int32_t y) {
    const uint8_t* row = pixels::DisplayRow(Source, y);
    const int32_t w = Source.Width();
    if (Target.BitCount() < 8) {
      if (Source.BitCount() == Target.BitCount()) {
        // Equal bit counts carry the indexes over unchanged.
        pixels::UnpackIndices(Source.BitCount(), row, w, Work.data());
      } else {
        pixels::UnpackRow(Source, row, w, Triples.data());
        // Palette size less one: a 4-bit target searches entries 0 to 15.
        const int32_t last = (1 << Target.BitCount()) - 1;
        const TRGBQuad* table = Target.GetInfo().Colors.data();
        for (int32_t x = 0; x < w; ++x)
          Work[size_t(x)] = uint8_t(NearestColorIndex(table, last, RGBColor(Triples[size_t(x)].Red,
                                                                          Triples[size_t(x)].Green,
                                                                          Triples[size_t(x)].Blue)));
      }
    } else if (Source.BitCount() == 24) {
      // Already triples: one pass, which for a 32-bit screen is the frame's conversion.
      pixels::PackRow(Target, reinterpret_cast<const PixelTriple*>(row), w, Work.data());
    } else {
      // Any other pair of formats goes through triples.
      pixels::UnpackRow(Source, row, w, Triples.data());
      pixels::PackRow(Target, Triples.data(), w, Work.data());
    }
    return Work.data();
  }

 private:
  const TFastDIB& Target;
  const TFastDIB& Source;
  std::vector<PixelTriple> Triples;
  std::vector<uint8_t> Work;
};

}  // namespace

std::vector<int32_t> StretchPicks(int32_t sourceLength, int32_t targetLength) {
  TAxisMap map;
  // The whole target over the whole source from origin 0: StretchPicks(2, 4) gives 0, 0, 1, 1.
  MapAxis(0, targetLength, 0, sourceLength, targetLength, sourceLength, map);
  return std::move(map.Source);
}

void StretchBlit(TFastDIB& target, int32_t x, int32_t y, int32_t w, int32_t h, const TFastDIB& source,
                 int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, TRop rop) {
  if (&source == &target) {
    // Overlapping pieces of one surface must read the picture as it was before the copy.
    TFastDIB before;
    before.CopyFrom(source, true);
    StretchBlit(target, x, y, w, h, before, srcX, srcY, srcW, srcH, rop);
    return;
  }
  TAxisMap xs, ys;
  // If either axis has no usable run, nothing is drawn.
  if (!MapAxis(x, w, srcX, srcW, target.Width(), source.Width(), xs) ||
      !MapAxis(y, h, srcY, srcH, target.RowCount(), source.RowCount(), ys))
    return;

  const bool packedTarget = target.BitCount() < 8;
  // Packed targets are worked on as index bytes, one per pixel.
  const int32_t bytes = packedTarget ? 1 : target.BitCount() / 8;
  const int32_t count = int32_t(xs.Source.size());
  // True when the source indexes rise by one, as in a 1:1 copy; a single pixel also counts.
  const bool contiguous = xs.Source.back() - xs.Source.front() == count - 1;
  std::vector<int32_t> offsets;
  if (!contiguous) {
    offsets.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) offsets[size_t(i)] = xs.Source[size_t(i)] * bytes;
  }
  // A mirrored copy of 3-byte pixels takes whole runs turned round.
  const bool reversed = !contiguous && rop == TRop::SrcCopy && bytes == 3 && !packedTarget &&
                        xs.Source.front() - xs.Source.back() == count - 1;
  const TRowFn fn = reversed ? ReversedRow : RowFunction(rop, bytes, contiguous);
  // Span and reversed rows take a byte count, pick rows a pixel count.
  const int32_t length = contiguous || reversed ? count * bytes : count;
  // A pick row's offsets are absolute, so its source start is 0.
  const int32_t sourceStart = contiguous ? xs.Source.front() * bytes : reversed ? xs.Source.back() * bytes : 0;
  const int32_t targetStart = xs.First * bytes;

  const bool direct = !packedTarget && pixels::SameLayout(target, source);
  // Our 24-bit pictures onto a 32-bit screen, run by run: converted where they land.
  const bool widen = !direct && contiguous && rop == TRop::SrcCopy && source.BitCount() == 24 &&
                     pixels::IsBgrx(target);
  std::optional<TRowConverter> converter;
  // A converter is built only when neither the direct path nor the widening path applies.
  if (!direct && !widen) converter.emplace(target, source);
  // A whole row of indexes, so that packing it back rewrites the pixels outside the run unchanged.
  std::vector<uint8_t> targetIndices(packedTarget ? size_t(target.Width()) : 0);

  int32_t lastSource = -1;
  const uint8_t* sourceRow = nullptr;
  const uint8_t* lastTarget = nullptr;
  for (size_t k = 0; k < ys.Source.size(); ++k) {
    const int32_t sy = ys.Source[k];
    uint8_t* targetRow = pixels::DisplayRow(target, ys.First + int32_t(k));
    // Only for SrcCopy, whose result does not depend on the target's old bytes, and not for packed
    // rows, whose bytes are not whole pixels.
    if (rop == TRop::SrcCopy && !packedTarget && sy == lastSource) {
      // An enlarged row repeats the one just made.
      std::memcpy(targetRow + targetStart, lastTarget + targetStart, size_t(count) * size_t(bytes));
      lastTarget = targetRow;
      continue;
    }
    if (widen) {
      // Top byte 0, as in our own 32-bit surfaces.
      BgrRowToBgrx(pixels::DisplayRow(source, sy) + 3 * xs.Source.front(), targetRow + targetStart, count, 0);
      // Recorded so that a following repeat of this source row takes the copy above.
      lastSource = sy;
      lastTarget = targetRow;
      continue;
    }
    // A source row is read or converted once for each run of consecutive target rows that take it.
    if (sy != lastSource) sourceRow = direct ? pixels::DisplayRow(source, sy) : converter->Row(sy);
    lastSource = sy;
    if (packedTarget) {
      // Unpack, combine and pack again, so the raster operation works on whole indexes.
      pixels::UnpackIndices(target.BitCount(), targetRow, target.Width(), targetIndices.data());
      fn(targetIndices.data() + targetStart, sourceRow + sourceStart, offsets.data(), length);
      pixels::PackIndices(target.BitCount(), targetIndices.data(), target.Width(), targetRow);
    } else {
      fn(targetRow + targetStart, sourceRow + sourceStart, offsets.data(), length);
    }
    lastTarget = targetRow;
  }
}

}  // namespace nocturne
