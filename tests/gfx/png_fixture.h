#pragma once
// Writes small PNG files with libpng's own writer, so the loader's tests (and
// the fuzzer's seed corpus) need no pictures from elsewhere.
#include <cstdint>
#include <string>
#include <vector>

namespace nocturne::test {

struct TPngRecipe {
  uint32_t Width = 1, Height = 1;
  int ColourType = 2;  // PNG_COLOR_TYPE_*
  int BitDepth = 8;
  bool Interlaced = false;
  std::vector<uint8_t> Samples;         // rows of packed samples as the format stores them (16-bit big-endian)
  std::vector<uint8_t> Palette;         // red, green, blue triples for palette pictures
  std::vector<uint8_t> Transparency;    // tRNS: alpha per palette entry
};

// The whole file as bytes.
std::vector<uint8_t> EncodePng(const TPngRecipe& recipe);
// The same file claiming another size in its header (with a correct checksum),
// while its pixel data stays that of the small picture.
std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> png, uint32_t width, uint32_t height);
// Writes bytes to path; returns false when the file cannot be made.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace nocturne::test
