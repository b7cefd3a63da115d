#include "gfx/png.h"

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <png.h>

namespace nocturne {

namespace {

// No art picture comes near these; they keep a hostile header from asking for gigabytes.
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(1) << 25;
// Deflate cannot expand data by more than about 1032 to 1, so a file cannot
// hold more raw rows than this many times its own size.
constexpr uint64_t kMaxInflation = 1032;

struct TDecodedPng {
  uint32_t Width = 0, Height = 0;
  size_t RowBytes = 0;
  size_t BytesPerPixel = 0;
  std::unique_ptr<uint8_t[]> Pixels;
  std::vector<png_bytep> RowTable;
};

// The read and information structures of one load, destroyed on every path.
struct TPngReadStructs {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ~TPngReadStructs() {
    if (Png) png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
  }
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

int64_t StreamSize(FILE* stream) {
  const long here = std::ftell(stream);
  if (here < 0 || std::fseek(stream, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(stream);
  std::fseek(stream, here, SEEK_SET);
  return end < 0 ? -1 : end - here;
}

// libpng reports errors by a long jump back here. Everything with a destructor
// is made before the jump point, so the jump skips no destructor; the picture
// goes into an object the caller owns.
bool Decode(FILE* stream, TDecodedPng& image) {
  const int64_t streamSize = StreamSize(stream);
  TPngReadStructs s;
  s.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!s.Png) return false;
  s.Info = png_create_info_struct(s.Png);
  if (!s.Info) return false;
  if (setjmp(png_jmpbuf(s.Png))) return false;

  png_init_io(s.Png, stream);
  png_set_user_limits(s.Png, kMaxSide, kMaxSide);
  png_read_info(s.Png, s.Info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  png_get_IHDR(s.Png, s.Info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  const uint64_t rawRow = (uint64_t(width) * png_get_channels(s.Png, s.Info) * uint64_t(bitDepth) + 7) / 8 + 1;
  if (uint64_t(width) * height > kMaxPixels) return false;
  if (streamSize >= 0 && rawRow * height > uint64_t(streamSize) * kMaxInflation + 4096) return false;

  // Alpha inverted, so 0 is opaque; everything widened to 8-bit red, green, blue (and alpha).
  png_set_invert_alpha(s.Png);
  png_set_palette_to_rgb(s.Png);
  png_set_expand_gray_1_2_4_to_8(s.Png);
  if (png_get_valid(s.Png, s.Info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(s.Png);
  png_set_packing(s.Png);
  png_set_strip_16(s.Png);
  png_set_gray_to_rgb(s.Png);
  png_set_interlace_handling(s.Png);
  png_read_update_info(s.Png, s.Info);
  png_get_IHDR(s.Png, s.Info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

  image.Width = width;
  image.Height = height;
  image.RowBytes = png_get_rowbytes(s.Png, s.Info);
  image.BytesPerPixel = width ? image.RowBytes / width : 0;
  if (image.BytesPerPixel != 3 && image.BytesPerPixel != 4) return false;
  image.Pixels.reset(new (std::nothrow) uint8_t[image.RowBytes * height]);
  if (!image.Pixels) return false;
  image.RowTable.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) image.RowTable[y] = image.Pixels.get() + size_t(y) * image.RowBytes;
  png_read_image(s.Png, image.RowTable.data());
  return true;
}

// Lays the decoded picture over what the bitmap shows.
void Compose(const TDecodedPng& image, TBitmap& bitmap) {
  bitmap.SetPixelFormat(24);
  bitmap.SetSize(int32_t(image.Width), int32_t(image.Height));
  for (uint32_t y = 0; y < image.Height; ++y) {
    const uint8_t* src = image.RowTable[y];
    auto* dst = reinterpret_cast<PixelTriple*>(bitmap.ScanLine(int32_t(y)));
    if (image.BytesPerPixel == 3) {
      for (uint32_t x = 0; x < image.Width; ++x, src += 3) dst[x] = {src[2], src[1], src[0]};
      continue;
    }
    for (uint32_t x = 0; x < image.Width; ++x, src += 4) {
      const uint32_t a = src[3];
      if (a == 0) {
        dst[x] = {src[2], src[1], src[0]};
      } else if (a != 255) {
        PixelTriple& p = dst[x];
        p.Blue = uint8_t((p.Blue * a + src[2] * (255 - a)) / 255);
        p.Green = uint8_t((p.Green * a + src[1] * (255 - a)) / 255);
        p.Red = uint8_t((p.Red * a + src[0] * (255 - a)) / 255);
      }
    }
  }
}

struct TFileCloser {
  void operator()(FILE* file) const { png_close_file(file); }
};

}  // namespace

FILE* png_open_file(const char* fileName) { return std::fopen(fileName, "rb"); }

void png_close_file(FILE* file) {
  if (file) std::fclose(file);
}

void LoadPngStream(FILE* stream, TBitmap& bitmap) {
  TDecodedPng image;
  bool decoded = false;
  try {
    decoded = Decode(stream, image);
  } catch (const std::bad_alloc&) {
    decoded = false;
  }
  if (!decoded) throw EPngError("Error Reading File!");
  Compose(image, bitmap);
}

void LoadPng(const std::string& fileName, TBitmap& bitmap) {
  const std::unique_ptr<FILE, TFileCloser> file(png_open_file(fileName.c_str()));
  if (!file) throw EPngError("Error Opening File " + fileName + "!");
  LoadPngStream(file.get(), bitmap);
}

}  // namespace nocturne
