#pragma once
// TMameEffects: the transition runner fed with pictures out of the art
// archives of the slideshow that owns it.
#include <string>

#include "art/effects.h"

namespace nocturne {

class TArtSlideshow;

class TMameEffects : public TEffects {
 public:
  TMameEffects(IEventLoop& loop, TArtSlideshow& slideshow);

  bool CanContinue() override;
  // Extracts the member for name (any member when empty) from the open
  // archive, or a random archive when name is empty; returns its name with
  // the extension made ".PNG".
  std::string ChoosePicture(const std::string& name) override;
  bool LoadPicture(TBitmap& bitmap, bool fit, const std::string& name) override;

 private:
  TArtSlideshow& Show;
  std::string Extracted;  // the file the last ChoosePicture wrote, if any
};

}  // namespace nocturne
