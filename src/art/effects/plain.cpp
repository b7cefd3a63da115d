// The plain cut: the new picture replaces the old one in a single frame.
#include "art/effects.h"

namespace nocturne {
namespace {

class TPlainEffect final : public TDrawEffect {
 public:
  using TDrawEffect::TDrawEffect;
  void Run() override {
    if (Picture.Empty()) return;  // no picture: the old one stays
    DrawThisFrame(1, 0);  // always drawn; its cost is the next transition's first guess
    DrawPicture(ScreenRect, Picture);
    Update();
  }
};

}  // namespace

std::unique_ptr<TDrawEffect> NewPlainEffect(TEffects& effects) {
  return std::make_unique<TPlainEffect>(effects);
}

}  // namespace nocturne
