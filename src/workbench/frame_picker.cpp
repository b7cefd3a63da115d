/*
 * Picks evenly spaced frame indices for a sheet, or every frame when there are few.
 */
#include "workbench/frame_picker.h"

#include <cstdint>

namespace nocturne::workbench {

std::vector<int> PickSheetFrames(int frameCount, int middle) {
  std::vector<int> picked;
  if (frameCount <= 0) return picked;
  const int shown = middle + 2;
  if (frameCount <= shown) {
    for (int i = 0; i < frameCount; ++i) picked.push_back(i);
    return picked;
  }
  // Steps of (frameCount - 1) / (shown - 1) >= 1 frame, rounded: never a repeat.
  const int64_t last = frameCount - 1, gaps = shown - 1;
  // k * last / gaps, rounded half up in 64-bit integers: 100 frames, middle 12 give gaps 13, and k
  // = 1 yields (198 + 13) / 26 = 8.
  for (int64_t k = 0; k <= gaps; ++k) picked.push_back(int((k * last * 2 + gaps) / (gaps * 2)));
  return picked;
}

}  // namespace nocturne::workbench
