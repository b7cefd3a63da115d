#pragma once
// The loader of every art picture: a PNG file into a TBitmap, which takes the
// picture's size. Transparent pixels show what the bitmap held before (its
// pixels that still fit the new size); half-transparent ones are mixed with it.
//
// A picture can also be decoded straight to the size it is shown at: its rows
// are read one at a time and only the pixels the nearest-pixel stretch picks
// are kept, so a huge picture never exists in memory at full size.
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "gfx/bitmap.h"

namespace nocturne {

// Raised with the loader's message: "Error Opening File <name>!" or "Error Reading File!".
class EPngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file helpers of the loader: fopen "rb" and fclose.
FILE* png_open_file(const char* fileName);
void png_close_file(FILE* file);

// The size a picture is decoded at; every mode gives the same pixels as
// decoding it whole and then stretching it with StretchBlit (nearest pixel).
struct TPngScale {
  enum class TMode : uint8_t {
    Whole,    // the picture's own size
    Reduce,   // as Whole, then ReduceToArea (Width, Height): no side longer than the box's
    Stretch,  // exactly Width x Height, as a StretchDraw of the whole picture; transparent over black
  };
  TMode Mode = TMode::Whole;
  int32_t Width = 0, Height = 0;

  static TPngScale ReducedTo(int32_t width, int32_t height) { return {TMode::Reduce, width, height}; }
  static TPngScale StretchedTo(int32_t width, int32_t height) { return {TMode::Stretch, width, height}; }
};

// Every error leaves the bitmap as it was.
void LoadPng(const std::string& fileName, TBitmap& bitmap, const TPngScale& scale = {});

// The same from a stream that is already open (the caller closes it); raises
// "Error Reading File!" when the stream holds no readable picture.
void LoadPngStream(FILE* stream, TBitmap& bitmap, const TPngScale& scale = {});

}  // namespace nocturne
