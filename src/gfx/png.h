#pragma once
// The loader of every art picture: a PNG file into a TBitmap, which takes the
// picture's size. Transparent pixels show what the bitmap held before (its
// pixels that still fit the new size); half-transparent ones are mixed with it.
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

void LoadPng(const std::string& fileName, TBitmap& bitmap);

// The same from a stream that is already open (the caller closes it); raises
// "Error Reading File!" when the stream holds no readable picture.
void LoadPngStream(FILE* stream, TBitmap& bitmap);

}  // namespace nocturne
