// The fragmentation: the pixels of the new picture appear one by one in
// random order on a black screen, a fiftieth of them a frame.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <span>
#include <vector>

#include "art/effects.h"
#include "art/effects/large_shuffle.h"
#include "base/random.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/bgrx_rows.h"
#include "gfx/pixel_rows.h"

namespace nocturne {
namespace {

class TFragmentateEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  // Shuffling a place for every pixel of a large screen takes a while.
  bool Prepare() override;
  void Run() override;

 private:
  // The given pixels (indexes y * width + x) of target take those of BufferDIB.
  void CopyPoints(TFastDIB& target, std::span<const uint32_t> points) const;

  // Fewer than 50 pixels: one a frame rather than a batch of none.
  size_t BatchSize() const { return std::max<size_t>(1, Points.size() / 50); }
  void SortBatches();

  std::vector<uint32_t> Points;  // in the order they appear, a frame's in screen order
};

void TFragmentateEffect::CopyPoints(TFastDIB& target, std::span<const uint32_t> points) const {
  const auto w = uint32_t(ScreenWidth);
  const bool wide = target.BitCount() == 32;  // a screen in the X server's pixels
  // A frame's pixels come in screen order, so the row is found anew (a
  // division) only when it changes.
  uint32_t rowStart = 1, rowEnd = 0;
  const PixelTriple* from = nullptr;
  uint8_t* to = nullptr;
  for (const uint32_t p : points) {
    if (p < rowStart || p >= rowEnd) {
      const auto y = int32_t(p / w);
      rowStart = uint32_t(y) * w;
      rowEnd = rowStart + w;
      from = reinterpret_cast<const PixelTriple*>(pixels::DisplayRow(BufferDIB, y));
      to = pixels::DisplayRow(target, y);
    }
    const uint32_t x = p - rowStart;
    if (wide)
      reinterpret_cast<uint32_t*>(to)[x] = BgrxOf(from[x]);
    else
      reinterpret_cast<PixelTriple*>(to)[x] = from[x];
  }
}

bool TFragmentateEffect::Prepare() {
  PictureDIB.Clear(clBlack);
  ResizeSurface(BufferDIB, ScreenRect.Right, ScreenRect.Bottom);
  ResizeSurface(PictureDIB, ScreenRect.Right, ScreenRect.Bottom);
  FitBitmap(Picture, ScreenRect);
  FitBitmap(Buffer, ScreenRect);
  FillBitmap(Picture, clBlack);
  Effects.LoadPicture(Buffer, true, {});  // not shown, but it takes its random draws
  if (!PrepareStep()) return false;
  Points.resize(size_t(ScreenWidth) * size_t(std::max(ScreenHeight, 0)));
  std::iota(Points.begin(), Points.end(), 0u);
  ShuffleLarge(std::span<uint32_t>(Points));
  if (!PrepareStep()) return false;
  SortBatches();
  return true;
}

// A frame's pixels may be written in any order. In screen order they are
// written as a sweep rather than at random over the whole screen, row by
// row: at 3840 x 2160 a frame's pixels take 2.7 ms instead of 4.9, which
// counts where catching up after frames left out writes several frames'
// pixels at once. A counting sort by frame keeps it one scattered pass of a
// byte a pixel.
void TFragmentateEffect::SortBatches() {
  const size_t count = Points.size(), batch = BatchSize();
  if (count == 0) return;
  std::vector<uint8_t> frameOf(count);  // fewer than 100 frames
  for (size_t i = 0; i < count; ++i) frameOf[Points[i]] = uint8_t(i / batch);
  std::vector<size_t> next((count + batch - 1) / batch);
  for (size_t f = 0; f < next.size(); ++f) next[f] = f * batch;
  for (size_t p = 0; p < count; ++p) Points[next[frameOf[p]]++] = uint32_t(p);
}

void TFragmentateEffect::Run() {
  const std::vector<uint32_t>& points = Points;
  const size_t batch = BatchSize();

  // After the first frame the screen holds what PictureDIB holds, so later
  // frames write their pixels straight onto it: the work of a frame is its
  // own pixels, not the whole area.
  TFastDIB* screen = Canvas().GetTarget();
  const bool direct = screen && (screen->BitCount() == 24 || pixels::IsBgrx(*screen)) && screen->Width() == ScreenWidth &&
                      screen->RowCount() == ScreenHeight;
  bool first = true;
  size_t next = 0;  // the first pixel not drawn yet: frames left out leave theirs to the next one drawn
  for (size_t from = 0; from < points.size() && CanContinue(); from += batch) {
    const size_t to = std::min(from + batch, points.size());
    if (!DrawThisFrame(2, int32_t((points.size() - to + batch - 1) / batch))) continue;
    const std::span<const uint32_t> part(points.data() + next, to - next);
    next = to;
    if (first || !direct) {
      CopyPoints(PictureDIB, part);
      BeginFrame();
      PictureDIB.Draw(Canvas(), 0, 0);
    } else {
      CopyPoints(*Canvas().GetTarget(), part);
      BeginFrame();
    }
    first = false;
    Update();
    ProcessMessages();
    PaceFrame(1);
  }
}

}  // namespace

std::unique_ptr<TDrawEffect> NewFragmentateEffect(TEffects& effects) {
  return std::make_unique<TFragmentateEffect>(effects);
}

}  // namespace nocturne
