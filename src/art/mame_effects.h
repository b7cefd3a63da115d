#pragma once
// TMameEffects: the transition runner fed with pictures out of the art
// sources (archives and picture folders) of the slideshow that owns it.
#include <optional>
#include <set>
#include <string>

#include "art/art_reader.h"
#include "art/effects.h"
#include "gfx/png.h"

namespace nocturne {

class TArtSlideshow;

class TMameEffects : public TEffects {
 public:
  TMameEffects(IEventLoop& loop, TArtSlideshow& slideshow);

  bool CanContinue() override;
  // Reads the member for name (any member when empty) from the open source,
  // or a random source when name is empty; returns its name with the
  // extension made ".PNG".
  std::string ChoosePicture(const std::string& name) override;
  bool LoadPicture(TBitmap& bitmap, bool fit, const std::string& name) override;

 private:
  // Decodes the chosen picture at the size scale asks for; a picture that
  // cannot be shown is said once.
  bool Decode(TArtPicture& picture, TBitmap& into, const TPngScale& scale);

  TArtSlideshow& Show;
  std::optional<TArtPicture> Chosen;  // what the last ChoosePicture read, if anything
  std::set<std::string> Reported;     // pictures already said to be unreadable
};

}  // namespace nocturne
