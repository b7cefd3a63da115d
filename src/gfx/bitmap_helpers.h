#pragma once
// Small procedures the slideshow and the effects apply to whole bitmaps:
// copying, fitting, filling, blurring, blending, fading and testing. All pixel
// work is on 24-bit bitmaps through their scan lines.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/color.h"
#include "gfx/bitmap.h"

namespace nocturne {

// A new bitmap of the source's size and pixel format showing the same picture.
std::unique_ptr<TBitmap> CopyBitmap(const TBitmap& source);
// dest takes the source's size and picture, and becomes 24 bits per pixel.
void AssignBitmap(TBitmap& dest, const TBitmap& source);
// Stretches the picture to the size of rect (nearest pixel).
void FitBitmap(TBitmap& bitmap, const TRect& rect);
// A picture larger than the area it is shown on, reduced once to the most any
// effect shows of it: no side longer than the area's (nearest pixel, as the
// effects stretch it, so a picture stretched over the area looks the same).
// Then memory and every frame's work follow the screen, not the picture.
// False when the picture fits already and is left alone.
bool ReduceToArea(TBitmap& bitmap, int32_t areaWidth, int32_t areaHeight);
// Sets the canvas brush to the colour and fills the whole bitmap with it.
void FillBitmap(TBitmap& bitmap, TColor colour);
// passes times over the interior, in place: each channel becomes the 3 x 3 sum div 9.
// The outer rows and columns never change.
void BlurBitmap(TBitmap& bitmap, int32_t passes);
// dest = b + ((a - b) * mask >> 8) per channel.
void MaskBlendBitmaps(const TBitmap& a, const TBitmap& b, const TBitmap& mask, TBitmap& dest);

// Moves value by at most step toward target, never past it; false when it was there already.
bool StepToward(uint8_t& value, uint8_t target, int32_t step);
// One step of a fade of every channel toward the same channel of target;
// true while anything changed. A missing target shows "Bitmap is not
// assigned." through showMessage and gives false.
bool FadeStep(TBitmap& bitmap, const TBitmap* target, int32_t step,
              const std::function<void(const std::string&)>& showMessage = {});
inline bool FadeStep(TBitmap& bitmap, const TBitmap& target, int32_t step) {
  return FadeStep(bitmap, &target, step);
}
// How many steps of step (1-255) a fade of from toward to makes before
// nothing changes: the largest difference of a channel between the two
// pictures as shown, over their common area, divided by step and rounded up.
// A fade that knows its length can leave frames out and take their steps
// together, since steps that stop at the target add up.
int32_t FadeStepsNeeded(const TFastDIB& from, const TFastDIB& to, int32_t step);

bool IsAllOneColour(const TBitmap& bitmap, TColor colour);
// The same for a 24-bit surface; false for any other format.
bool IsAllOneColour(const TFastDIB& surface, TColor colour);
// Round(sqrt(|a * a + b * b|)), the sum wrapping in 32 bits.
int32_t Distance(int32_t a, int32_t b);
// One unit in a direction: 1 up, 2 down, 3 left, 4 right, 6 up-left, 7 up-right,
// 8 down-left, 9 down-right; any other code stays put.
TPoint MovePoint(int32_t direction, TPoint point);

}  // namespace nocturne
