#pragma once
// The workbench's pictures: the built-in old, new and further pictures, and
// copies between our bitmaps and Qt images (which draw text and write PNGs).
#include <QImage>
#include <cstdint>

#include "gfx/bitmap.h"

namespace nocturne::workbench {

// A copy of the bitmap's pixels as an image (blue, green, red bytes).
QImage ImageOf(const TBitmap& bitmap);
// The bitmap takes the image's size and pixels.
void CopyImageToBitmap(const QImage& image, TBitmap& bitmap);

// The built-in pictures are asymmetric on purpose (writing, shapes off the
// centre, a colour gradient), so a transition that moves, mirrors, scales or
// blends them shows which it does.
// "OLD" on a blue-to-teal gradient from left to right, a yellow disc at the
// top right and a red arrow pointing right along the bottom.
void DrawOldPicture(TBitmap& bitmap, int32_t width, int32_t height);
// "NEW" on an orange-to-purple gradient from top to bottom, a green triangle
// pointing up at the right and a white square at the bottom left.
void DrawNewPicture(TBitmap& bitmap, int32_t width, int32_t height);
// Pictures asked for after the new one: a plain colour of their own with a big
// number (3, 4 ...), so every piece of a split or a push can be told apart.
void DrawFurtherPicture(TBitmap& bitmap, int32_t width, int32_t height, int number);

}  // namespace nocturne::workbench
