// The displacement: every pixel of the new picture flies in from 200 pixels
// away along a diagonal and settles at its place in a few passes, leaving
// trails on black.
#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "art/effects.h"
#include "gfx/pixel_rows.h"
#include "gfx/random.h"

namespace nocturne {
namespace {

class TDisplaceEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override;

 private:
  // Every particle starts 200 pixels away on both axes and all move toward 0
  // by the same step each pass, so one distance serves them all; a particle
  // keeps its pixel (y * width + x) and the signs of its two offsets.
  static constexpr uint32_t kRightward = 1, kDownward = 2;
  static constexpr int32_t kShift = 2;
  // One batch of particles at the given distance: each puts its pixel of
  // PictureDIB at its place plus its offsets in BufferDIB, when that lies inside.
  void Place(std::span<const uint32_t> particles, int32_t distance) const;
};

void TDisplaceEffect::Place(std::span<const uint32_t> particles, int32_t distance) const {
  const int32_t w = PictureDIB.Width(), h = PictureDIB.RowCount();
  uint8_t* const* from = PictureDIB.Rows();  // both top-down
  uint8_t* const* to = BufferDIB.Rows();
  for (const uint32_t p : particles) {
    const uint32_t pixel = p >> kShift;
    const auto y = int32_t(pixel / uint32_t(w)), x = int32_t(pixel - uint32_t(y) * uint32_t(w));
    const int32_t tx = x + ((p & kRightward) ? distance : -distance);
    const int32_t ty = y + ((p & kDownward) ? distance : -distance);
    if (uint32_t(tx) < uint32_t(w) && uint32_t(ty) < uint32_t(h))
      reinterpret_cast<PixelTriple*>(to[ty])[tx] = reinterpret_cast<const PixelTriple*>(from[y])[x];
  }
}

void TDisplaceEffect::Run() {
  ResizeSurface(PictureDIB, ScreenRect.Right, ScreenRect.Bottom);
  ResizeSurface(BufferDIB, ScreenRect.Right, ScreenRect.Bottom);
  const size_t count = size_t(PictureDIB.Width()) * size_t(PictureDIB.RowCount());
  if (count >= (size_t(1) << (32 - kShift))) throw std::length_error("area too large to displace");

  std::vector<uint32_t> particles(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = uint32_t(i) << kShift;
    if (Random(2) != 0) p |= kRightward;
    if (Random(2) != 0) p |= kDownward;
    particles[i] = p;
  }
  Shuffle(std::span<uint32_t>(particles));
  // Below 10 pixels of width the step would be 0: the pixels would never
  // move, and the effect would end after its first pass without showing anything.
  const int32_t step = std::max(1, ScreenRect.Right / 10);
  const size_t batch = std::max<size_t>(1, count / 5);
  BufferDIB.Clear(clBlack);

  // The first pass only places the pixels; every later one shows each batch.
  int32_t distance = 200;
  bool moving = true;
  for (bool first = true; moving && CanContinue(); first = false) {
    moving = distance > 0;
    for (size_t from = 0; from < count && CanContinue(); from += batch) {
      Place(std::span<const uint32_t>(particles.data() + from, std::min(batch, count - from)), distance);
      if (!first) {
        BufferDIB.Draw(Canvas(), 0, 0);
        Update();
      }
    }
    distance = std::max(0, distance - step);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewDisplaceEffect(TEffects& effects) {
  return std::make_unique<TDisplaceEffect>(effects);
}

}  // namespace nocturne
