/*
 * Builds PNG files in memory with libpng's writer from a TPngRecipe, rewrites the declared size of
 * an encoded file, and saves bytes to disk. Encode creates the write structs, sends libpng's
 * output through Append into the caller's vector, then writes the header, an optional palette and
 * transparency chunk, and the rows. Any libpng error jumps back to the setjmp in Encode, and
 * EncodePng then hands back an empty vector.
 */
#include "png_fixture.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <png.h>
#include <zlib.h>

namespace nocturne::test {

namespace {

// libpng's write callback appends each block of output to the vector registered as the io pointer.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

// Owns the write and info structs, so both are released on every return from Encode, including
// after an error jump.
struct TWriteStructs {
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
  ~TWriteStructs() { png_destroy_write_struct(&Png, &Info); }
};

bool Encode(const TPngRecipe& recipe, std::vector<uint8_t>& out) {
  TWriteStructs s;
  // A nonzero setjmp result means libpng reported an error and jumped back here.
  if (!s.Png || !s.Info || setjmp(png_jmpbuf(s.Png))) return false;
  png_set_write_fn(s.Png, &out, Append, Flush);
  png_set_IHDR(s.Png, s.Info, recipe.Width, recipe.Height, recipe.BitDepth, recipe.ColourType,
               recipe.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Palette bytes are taken in whole triples, so a trailing partial triple is dropped: 7 bytes
  // give 2 entries.
  for (size_t i = 0; i + 2 < recipe.Palette.size(); i += 3)
    palette.push_back({recipe.Palette[i], recipe.Palette[i + 1], recipe.Palette[i + 2]});
  if (!palette.empty()) png_set_PLTE(s.Png, s.Info, palette.data(), int(palette.size()));
  if (!recipe.Transparency.empty())
    png_set_tRNS(s.Png, s.Info, recipe.Transparency.data(), int(recipe.Transparency.size()), nullptr);
  png_write_info(s.Png, s.Info);
  const size_t rowBytes = png_get_rowbytes(s.Png, s.Info);
  std::vector<png_bytep> rows(recipe.Height);
  std::vector<uint8_t> samples = recipe.Samples;
  // Short sample data is padded with zeros and extra data is cut off, so libpng never reads past
  // the buffer: a 2 x 1 RGB 8-bit picture has 6 bytes per row.
  samples.resize(rowBytes * recipe.Height);
  for (uint32_t y = 0; y < recipe.Height; ++y) rows[y] = samples.data() + y * rowBytes;
  png_write_image(s.Png, rows.data());
  png_write_end(s.Png, nullptr);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const TPngRecipe& recipe) {
  std::vector<uint8_t> out;
  if (!Encode(recipe, out)) out.clear();
  return out;
}

std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
  // Signature (8), IHDR length (4), "IHDR" (4), width, height ... and the CRC after its 13 data bytes.
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
  };
  // Under 33 bytes there is no whole IHDR chunk to rewrite, so the bytes come back unchanged.
  if (png.size() < 33) return png;
  put(16, width);
  put(20, height);
  // The CRC covers the chunk type and its 13 data bytes, offsets 12 to 28, and sits right after
  // them.
  put(29, uint32_t(crc32(0, png.data() + 12, 17)));
  return png;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  // With no bytes, success depends only on creating the file.
  return file && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size());
}

}  // namespace nocturne::test
