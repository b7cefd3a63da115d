// Feeds arbitrary bytes to the PNG loader: it must load a picture or raise
// its error, never crash, leak or allocate on the strength of a header. A
// picture decoded to a size while it is read must be the whole picture
// reduced or stretched afterwards, and fail where the whole one fails.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gfx/bitmap.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/png.h"

namespace {

// Loads the bytes over a 3 x 2 picture; false when the loader raised its error.
bool Load(const uint8_t* data, size_t size, nocturne::TBitmap& bitmap, const nocturne::TPngScale& scale) {
  const std::unique_ptr<FILE, int (*)(FILE*)> stream(fmemopen(const_cast<uint8_t*>(data), size, "rb"), fclose);
  if (!stream) std::abort();
  bitmap.SetSize(3, 2);
  bitmap.Dib().Clear(nocturne::RGBColor(10, 20, 30));
  try {
    nocturne::LoadPngStream(stream.get(), bitmap, scale);
  } catch (const nocturne::EPngError&) {
    return false;
  }
  return true;
}

bool Same(const nocturne::TBitmap& a, const nocturne::TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.Width()) * 3) != 0) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  nocturne::TBitmap whole, reduced, stretched;
  const bool loaded = Load(data, size, whole, {});
  if (Load(data, size, reduced, nocturne::TPngScale::ReducedTo(7, 5)) != loaded) std::abort();
  if (Load(data, size, stretched, nocturne::TPngScale::StretchedTo(5, 9)) != loaded) std::abort();
  if (!loaded) return 0;
  nocturne::TBitmap expected;
  nocturne::AssignBitmap(expected, whole);
  nocturne::ReduceToArea(expected, 7, 5);
  if (!Same(reduced, expected)) std::abort();
  // Stretched pictures show black through transparent pixels: the whole one
  // is decoded into a new bitmap for them.
  nocturne::TBitmap fresh;
  {
    const std::unique_ptr<FILE, int (*)(FILE*)> stream(fmemopen(const_cast<uint8_t*>(data), size, "rb"), fclose);
    nocturne::LoadPngStream(stream.get(), fresh);
  }
  expected.SetSize(5, 9);
  expected.Canvas().StretchDraw(nocturne::Rect(0, 0, 5, 9), fresh);
  if (!Same(stretched, expected)) std::abort();
  return 0;
}
