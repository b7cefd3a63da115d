// The crunch next: the old picture is squeezed into a shrinking band at one
// side while the new picture is stretched over the growing rest.
#include "art/effects/push_effect.h"
#include "gfx/filters.h"

namespace nocturne {
namespace {

class TCrunchNextEffect final : public TPushEffect {
 public:
  using TPushEffect::TPushEffect;
  // The pictures, the grab and the flip: made ahead, so the first frame is only a frame.
  bool Prepare() override;
  void Run() override;

 private:
  int32_t Direction = 0;
};

bool TCrunchNextEffect::Prepare() {
  PreparePictures();
  const int32_t direction = Direction = RandomDirection();
  // Drawn with a negative size from the far edge, the new picture is flipped first to stand upright.
  if (direction == 3) FlipHorizontal(PictureDIB);
  if (direction == 1) FlipVertical(PictureDIB);
  return true;
}

void TCrunchNextEffect::Run() {
  const int32_t direction = Direction;
  // Below 60 pixels of width the speed would be 0 and the push would never end.
  const int32_t speed = std::max(1, ScreenWidth / 60);
  const int32_t sw = ScreenWidth, sh = ScreenHeight;
  Push(direction, speed, [&](TCanvas& frame, int32_t o) {
    switch (direction) {
      case 2:  // the old picture squeezed to the bottom
        BufferDIB.StretchDraw(frame, 0, sh - o, W, o);
        PictureDIB.StretchDraw(frame, 0, 0, W, sh - o);
        break;
      case 1:  // to the top
        BufferDIB.StretchDraw(frame, 0, 0, W, o);
        PictureDIB.StretchDraw(frame, 0, sh, W, -(sh - o));
        break;
      case 4:  // to the right
        BufferDIB.StretchDraw(frame, sw - o, 0, o, H);
        PictureDIB.StretchDraw(frame, 0, 0, sw - o, H);
        break;
      default:  // to the left
        BufferDIB.StretchDraw(frame, 0, 0, o, H);
        PictureDIB.StretchDraw(frame, sw, 0, -(sw - o), H);
        break;
    }
  });
}

}  // namespace

std::unique_ptr<TDrawEffect> NewCrunchNextEffect(TEffects& effects) {
  return std::make_unique<TCrunchNextEffect>(effects);
}

}  // namespace nocturne
