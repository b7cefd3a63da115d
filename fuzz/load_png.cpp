// Feeds arbitrary bytes to the PNG loader: it must load a picture or raise
// its error, never crash, leak or allocate on the strength of a header.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "gfx/bitmap.h"
#include "gfx/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::unique_ptr<FILE, int (*)(FILE*)> stream(fmemopen(const_cast<uint8_t*>(data), size, "rb"), fclose);
  if (!stream) return 0;
  nocturne::TBitmap bitmap;
  bitmap.SetSize(3, 2);
  try {
    nocturne::LoadPngStream(stream.get(), bitmap);
  } catch (const nocturne::EPngError&) {
  }
  return 0;
}
