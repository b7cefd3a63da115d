// The slide next: the new picture slides in from one side and pushes the old
// one out at the other.
#include "art/effects/push_effect.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TSlideNextEffect final : public TPushEffect {
 public:
  using TPushEffect::TPushEffect;
  // The pictures, the grab and the flip: made ahead, so the first frame is only a frame.
  bool Prepare() override;
  void Run() override;

 private:
  int32_t Direction = 0;
};

bool TSlideNextEffect::Prepare() {
  PreparePictures();
  const int32_t direction = Direction = RandomDirection();
  // The picture drawn with a negative size is flipped first, so that the
  // mirrored copy shows it upright.
  switch (direction) {
    case 3: FlipHorizontal(BufferDIB); break;
    case 4: FlipHorizontal(PictureDIB); break;
    case 1: FlipVertical(BufferDIB); break;
    default: FlipVertical(PictureDIB); break;
  }
  return true;
}

void TSlideNextEffect::Run() {
  const int32_t direction = Direction;
  // Below 30 pixels of width the speed would be 0 and the push would never end.
  const int32_t speed = std::max(1, ScreenWidth / 30);
  Push(direction, speed, [&](TCanvas& frame, int32_t o) {
    switch (direction) {
      case 2:  // down
        BufferDIB.StretchDraw(frame, 0, H - o, W, H);
        PictureDIB.StretchDraw(frame, 0, H - o, W, -H);
        break;
      case 1:  // up
        BufferDIB.StretchDraw(frame, 0, o, W, -H);
        PictureDIB.StretchDraw(frame, 0, o, W, H);
        break;
      case 4:  // right
        BufferDIB.StretchDraw(frame, W - o, 0, W, H);
        PictureDIB.StretchDraw(frame, W - o, 0, -W, H);
        break;
      default:  // left
        BufferDIB.StretchDraw(frame, o, 0, -W, H);
        PictureDIB.StretchDraw(frame, o, 0, W, H);
        break;
    }
  });
}

}  // namespace

std::unique_ptr<TDrawEffect> NewSlideNextEffect(TEffects& effects) {
  return std::make_unique<TSlideNextEffect>(effects);
}

}  // namespace nocturne
