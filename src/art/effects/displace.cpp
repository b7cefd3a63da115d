// The displacement: every pixel of the new picture flies in from 200 pixels
// away along a diagonal and settles at its place in a few passes, leaving
// trails on black.
#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "art/effects.h"
#include "art/effects/large_shuffle.h"
#include "base/random.h"
#include "gfx/bgrx_rows.h"
#include "gfx/pixel_rows.h"

namespace nocturne {
namespace {

class TDisplaceEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  // Drawing millions of places and shuffling them, and the first pass, which
  // shows nothing, take tens of milliseconds on a large screen.
  bool Prepare() override;
  void Run() override;

 private:
  // Every particle starts 200 pixels away on both axes and all move toward 0
  // by the same step each pass, so one distance serves them all; a particle
  // keeps its place (15 bits of y, 15 of x) and the signs of its offsets.
  static constexpr uint32_t kRightward = 1, kDownward = 2;
  static constexpr int32_t kXShift = 2, kYShift = 17, kLimit = 1 << 15;
  // One batch of particles at the given distance: each puts its pixel of
  // PictureDIB at its place plus its offsets in BufferDIB, when that lies inside.
  void Place(std::span<const uint32_t> particles, int32_t distance, TFastDIB& frame) const;
  template <class Pixel>
  void PlaceAs(std::span<const uint32_t> particles, int32_t distance, TFastDIB& frame) const;
  // One pass of every batch at Distance; shows each batch unless first.
  // passesAfter: the passes still to come after this one.
  void Pass(bool first, int32_t passesAfter = 0);

  std::vector<uint32_t> Particles;
  int32_t Step = 1;
  size_t Batch = 1;
  int32_t Distance = 200;
  bool Shown = false;
  bool Direct = false;  // the pixels can go straight onto the screen once it shows BufferDIB
};

void TDisplaceEffect::Place(std::span<const uint32_t> particles, int32_t distance, TFastDIB& frame) const {
  if (frame.BitCount() == 32)  // a screen in the X server's pixels
    PlaceAs<uint32_t>(particles, distance, frame);
  else
    PlaceAs<PixelTriple>(particles, distance, frame);
}

template <class Pixel>
void TDisplaceEffect::PlaceAs(std::span<const uint32_t> particles, int32_t distance, TFastDIB& frame) const {
  const int32_t w = PictureDIB.Width(), h = PictureDIB.RowCount();
  uint8_t* const* from = PictureDIB.Rows();  // both top-down
  uint8_t* const* to = frame.Rows();
  // Where a particle's pixel comes from, and where it goes (null outside).
  const auto source = [&](uint32_t p) {
    return reinterpret_cast<const PixelTriple*>(from[p >> kYShift]) + ((p >> kXShift) & (kLimit - 1));
  };
  const auto target = [&](uint32_t p) -> Pixel* {
    const int32_t tx = int32_t((p >> kXShift) & (kLimit - 1)) + ((p & kRightward) ? distance : -distance);
    const int32_t ty = int32_t(p >> kYShift) + ((p & kDownward) ? distance : -distance);
    if (uint32_t(tx) >= uint32_t(w) || uint32_t(ty) >= uint32_t(h)) return nullptr;
    return reinterpret_cast<Pixel*>(to[ty]) + tx;
  };
  // The places are in random order: the memory of the particles some way
  // ahead is asked for early, so that the waits for it overlap.
  constexpr size_t kAhead = 16;
  const size_t n = particles.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      const uint32_t ahead = particles[i + kAhead];
      __builtin_prefetch(source(ahead));
      if (Pixel* t = target(ahead)) __builtin_prefetch(t, 1);
    }
    if (Pixel* t = target(particles[i])) {
      if constexpr (sizeof(Pixel) == 4)
        *t = BgrxOf(*source(particles[i]));
      else
        *t = *source(particles[i]);
    }
  }
}

bool TDisplaceEffect::Prepare() {
  ResizeSurface(PictureDIB, ScreenRect.Right, ScreenRect.Bottom);
  ResizeSurface(BufferDIB, ScreenRect.Right, ScreenRect.Bottom);
  const int32_t w = PictureDIB.Width(), h = PictureDIB.RowCount();
  if (w >= kLimit || h >= kLimit) throw std::length_error("area too large to displace");
  const size_t count = size_t(w) * size_t(h);

  Particles.resize(count);
  TRandom random(ProgramRandom().GetSeed());  // the program's draws, stepped here where they inline
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = Particles.data() + size_t(y) * size_t(w);
    for (int32_t x = 0; x < w; ++x) {
      uint32_t p = uint32_t(y) << kYShift | uint32_t(x) << kXShift;
      if (random.Random(2) != 0) p |= kRightward;
      if (random.Random(2) != 0) p |= kDownward;
      row[x] = p;
    }
  }
  ProgramRandom().SetSeed(random.GetSeed());
  if (!PrepareStep()) return false;
  ShuffleLarge(std::span<uint32_t>(Particles));
  if (!PrepareStep()) return false;
  // Below 10 pixels of width the step would be 0: the pixels would never
  // move, and the effect would end after its first pass without showing anything.
  Step = std::max(1, ScreenRect.Right / 10);
  Batch = std::max<size_t>(1, count / 5);
  BufferDIB.Clear(clBlack);
  // The first pass only places the pixels.
  Pass(true);
  return CanContinue();
}

void TDisplaceEffect::Pass(bool first, int32_t passesAfter) {
  const size_t count = Particles.size();
  const auto batches = int32_t((count + Batch - 1) / Batch);
  // A batch left out places nothing: placing it costs about what showing it
  // does. The pass at distance 0 puts every pixel at its place, so its last
  // frame is the picture itself, whatever was left out before it.
  bool leftOut = false;
  int32_t index = 0;
  for (size_t from = 0; from < count && CanContinue(); from += Batch, ++index) {
    const std::span<const uint32_t> part(Particles.data() + from, std::min(Batch, count - from));
    if (!first) {
      const int32_t framesAfter = passesAfter * batches + (batches - index - 1);
      if (!DrawThisFrame(1, framesAfter)) {
        leftOut = true;
        continue;
      }
      if (leftOut && Distance == 0 && framesAfter == 0) {
        PictureDIB.Draw(Canvas(), 0, 0);
        Shown = true;
        Update();
        break;
      }
    }
    if (Shown && Direct) {
      Place(part, Distance, *Canvas().GetTarget());
    } else {
      Place(part, Distance, BufferDIB);
      if (!first) BufferDIB.Draw(Canvas(), 0, 0);
    }
    if (!first) {
      Shown = true;
      Update();
    }
  }
  Distance = std::max(0, Distance - Step);
}

void TDisplaceEffect::Run() {
  // Once the screen has shown BufferDIB, it holds what BufferDIB holds, and
  // the pixels can go straight onto it instead of being copied over whole.
  const int32_t w = PictureDIB.Width(), h = PictureDIB.RowCount();
  TFastDIB* screen = Canvas().GetTarget();
  Direct = screen && (screen->BitCount() == 24 || pixels::IsBgrx(*screen)) && screen->Height() < 0 && screen->Width() == w &&
           screen->RowCount() == h;
  // Every pass after the first shows each batch; the one at distance 0 is the last.
  int32_t passes = 1;
  for (int32_t d = Distance; d > 0; d = std::max(0, d - Step)) ++passes;
  for (bool moving = true; moving && CanContinue();) {
    moving = Distance > 0;
    Pass(false, --passes);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewDisplaceEffect(TEffects& effects) {
  return std::make_unique<TDisplaceEffect>(effects);
}

}  // namespace nocturne
