#include "gfx/png.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <png.h>

#include "gfx/bitmap_helpers.h"
#include "gfx/blit.h"

namespace nocturne {

namespace {

// No art picture comes near these; they keep a hostile header from asking for gigabytes.
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(1) << 25;
// Deflate cannot expand data by more than about 1032 to 1, so a file cannot
// hold more raw rows than this many times its own size.
constexpr uint64_t kMaxInflation = 1032;

// One load: what the caller asks for and where it goes. It outlives the
// decoding frame, so a long jump out of libpng skips no destructor of it.
struct TDecodeJob {
  TPngScale Scale;
  const TFastDIB* Background;  // shows through transparent pixels, in picture coordinates; none: black
  TBitmap& Into;               // an empty 24-bit bitmap, or a black one of the target size
  std::vector<uint8_t> Pixels;      // one decoded row; an interlaced picture whole
  std::vector<png_bytep> RowTable;  // the rows of an interlaced picture
  std::vector<int32_t> Columns;     // byte offset in a decoded row of each target column
  std::vector<int32_t> Rows;        // the picture row of each target row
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

void TargetSize(const TPngScale& scale, uint32_t width, uint32_t height, int32_t& w, int32_t& h) {
  w = int32_t(width);
  h = int32_t(height);
  if (scale.Mode == TPngScale::TMode::Stretch) {
    w = std::max(scale.Width, 0);
    h = std::max(scale.Height, 0);
  } else if (scale.Mode == TPngScale::TMode::Reduce && scale.Width > 0 && scale.Height > 0) {
    w = std::min(w, scale.Width);
    h = std::min(h, scale.Height);
  }
}

// Lays the picked pixels of one decoded row over a target row that holds the background.
void ComposeRow(const uint8_t* src, const int32_t* columns, int32_t count, size_t bytesPerPixel,
                PixelTriple* dst) {
  if (bytesPerPixel == 3) {
    for (int32_t x = 0; x < count; ++x) {
      const uint8_t* s = src + columns[x];
      dst[x] = {s[2], s[1], s[0]};
    }
    return;
  }
  for (int32_t x = 0; x < count; ++x) {
    const uint8_t* s = src + columns[x];
    const uint32_t a = s[3];
    if (a == 0) {
      dst[x] = {s[2], s[1], s[0]};
    } else if (a != 255) {
      PixelTriple& p = dst[x];
      p.Blue = uint8_t((p.Blue * a + s[2] * (255 - a)) / 255);
      p.Green = uint8_t((p.Green * a + s[1] * (255 - a)) / 255);
      p.Red = uint8_t((p.Red * a + s[0] * (255 - a)) / 255);
    }
  }
}

// libpng reports errors by a long jump back here. Everything with a destructor
// lives in the job, made before the jump point, so the jump skips none.
bool Decode(FILE* stream, TDecodeJob& job) {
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
  const int passes = png_set_interlace_handling(s.Png);
  png_read_update_info(s.Png, s.Info);
  png_get_IHDR(s.Png, s.Info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

  const size_t rowBytes = png_get_rowbytes(s.Png, s.Info);
  const size_t bytesPerPixel = width ? rowBytes / width : 0;
  if (bytesPerPixel != 3 && bytesPerPixel != 4) return false;

  int32_t targetW = 0, targetH = 0;
  TargetSize(job.Scale, width, height, targetW, targetH);
  job.Columns = StretchPicks(int32_t(width), targetW);
  for (int32_t& c : job.Columns) c *= int32_t(bytesPerPixel);
  // A target without columns has nothing to make in its rows.
  job.Rows = StretchPicks(int32_t(height), targetW > 0 ? targetH : 0);
  const auto rowsMade = int32_t(job.Rows.size());
  job.Into.SetSize(targetW, targetH);
  if (job.Background)
    StretchBlit(job.Into.Dib(), 0, 0, targetW, targetH, *job.Background, 0, 0, int32_t(width), int32_t(height),
                TRop::SrcCopy);

  // An interlaced picture comes in passes over the whole of it, so it is read
  // whole; any other streams through one row, keeping the rows it picks.
  if (passes > 1) {
    job.Pixels.resize(rowBytes * height);
    job.RowTable.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) job.RowTable[y] = job.Pixels.data() + size_t(y) * rowBytes;
    png_read_image(s.Png, job.RowTable.data());
    for (int32_t y = 0; y < rowsMade; ++y)
      ComposeRow(job.RowTable[size_t(job.Rows[size_t(y)])], job.Columns.data(), targetW, bytesPerPixel,
                 reinterpret_cast<PixelTriple*>(job.Into.ScanLine(y)));
    return true;
  }
  job.Pixels.resize(rowBytes);
  const size_t targetBytes = size_t(targetW) * sizeof(PixelTriple);
  int32_t next = 0;  // the next target row to make
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(s.Png, job.Pixels.data(), nullptr);
    for (; next < rowsMade && job.Rows[size_t(next)] == int32_t(y); ++next) {
      uint8_t* target = job.Into.ScanLine(next);
      // An enlarged row repeats the one just made, background and all.
      if (next > 0 && job.Rows[size_t(next - 1)] == int32_t(y))
        std::memcpy(target, job.Into.ScanLine(next - 1), targetBytes);
      else
        ComposeRow(job.Pixels.data(), job.Columns.data(), targetW, bytesPerPixel,
                   reinterpret_cast<PixelTriple*>(target));
    }
  }
  return true;
}

struct TFileCloser {
  void operator()(FILE* file) const { png_close_file(file); }
};

}  // namespace

FILE* png_open_file(const char* fileName) { return std::fopen(fileName, "rb"); }

void png_close_file(FILE* file) {
  if (file) std::fclose(file);
}

void LoadPngStream(FILE* stream, TBitmap& bitmap, const TPngScale& scale) {
  // The picture is made in the bitmap itself where a failure can bring the
  // bitmap back: a new one (made new again), or, for a stretch, one of the
  // target size showing only black, which is what a stretch is laid over
  // (made black again). Any other keeps its picture until the new one is
  // complete: it shows through transparent pixels, and an error leaves it.
  const bool stretch = scale.Mode == TPngScale::TMode::Stretch;
  const bool fresh = bitmap.Width() == 0 && bitmap.Height() == 0 && bitmap.PixelFormat() == 24;
  const bool black = !fresh && stretch && bitmap.PixelFormat() == 24 && bitmap.Width() == scale.Width &&
                     bitmap.Height() == scale.Height && IsAllOneColour(bitmap, clBlack);
  std::unique_ptr<TBitmap> apart;
  if (!fresh && !black) apart = std::make_unique<TBitmap>();
  TDecodeJob job{scale, fresh || stretch ? nullptr : &bitmap.Dib(), apart ? *apart : bitmap, {}, {}, {}, {}};
  bool decoded = false;
  try {
    decoded = Decode(stream, job);
  } catch (const std::bad_alloc&) {
    decoded = false;
  }
  if (!decoded) {
    if (fresh) bitmap.SetSize(0, 0);
    if (black) bitmap.Dib().Clear(clBlack);
    throw EPngError("Error Reading File!");
  }
  if (apart) AssignBitmap(bitmap, *apart);
}

void LoadPng(const std::string& fileName, TBitmap& bitmap, const TPngScale& scale) {
  const std::unique_ptr<FILE, TFileCloser> file(png_open_file(fileName.c_str()));
  if (!file) throw EPngError("Error Opening File " + fileName + "!");
  LoadPngStream(file.get(), bitmap, scale);
}

}  // namespace nocturne
