#include "art/draw_list.h"

namespace nocturne {

// Each effect's file defines its factory.
std::unique_ptr<TDrawEffect> NewPlainEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewCircleEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewRollEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewFadeEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewRadarEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewMeltEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewFlipZoomEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewMoveSmallEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewBleedEdgesEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewSharpenEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewGammaEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewZoomOutEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewMosaicEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewWaveEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewMoveEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewPuzzleEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewZoomInEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewDisplaceEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewSnakeEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewFragmentateEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewBlurEdgesEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewGaussianBlurEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewBlurEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewFishEyeEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewSliceEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewCrunchEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewSlideNextEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewCrunchNextEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewHalfEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewTwistEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewSpiralEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewScorchEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewSaturationEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewShiftColorEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewStairsEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewRotateZoomEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewRotate3DEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewShiftLineEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewRotateEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewSplitFourEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewSplitEffect(TEffects&);

namespace {

struct TRegistration {
  const char* Name;
  TEffectFactory Make;  // null until the effect is written; it then takes no entries
  int Weight;           // how many entries of the list it takes, in a row
};

// The order is the order of the list, and so what a given random draw picks.
// Every effect has its row from the start, so an effect written later takes
// its place among the others without moving them.
constexpr TRegistration kRegistrations[] = {
    {"TPlainEffect", NewPlainEffect, 4},
    {"TCircleEffect", NewCircleEffect, 4},
    {"TRollEffect", NewRollEffect, 4},
    {"TFadeEffect", NewFadeEffect, 5},
    {"TRadarEffect", NewRadarEffect, 1},
    {"TMeltEffect", NewMeltEffect, 1},
    {"TFlipZoomEffect", NewFlipZoomEffect, 1},
    {"TMoveSmallEffect", NewMoveSmallEffect, 1},
    {"TBleedEdgesEffect", NewBleedEdgesEffect, 1},
    {"TSharpenEffect", NewSharpenEffect, 1},
    {"TGammaEffect", NewGammaEffect, 1},
    {"TZoomOutEffect", NewZoomOutEffect, 1},
    {"TMosaicEffect", NewMosaicEffect, 1},
    {"TWaveEffect", NewWaveEffect, 1},
    {"TMoveEffect", NewMoveEffect, 1},
    {"TPuzzleEffect", NewPuzzleEffect, 1},
    {"TZoomInEffect", NewZoomInEffect, 1},
    {"TDisplaceEffect", NewDisplaceEffect, 1},
    {"TSnakeEffect", NewSnakeEffect, 1},
    {"TFragmentateEffect", NewFragmentateEffect, 1},
    {"TBlurEdgesEffect", NewBlurEdgesEffect, 1},
    {"TGaussianBlurEffect", NewGaussianBlurEffect, 1},
    {"TBlurEffect", NewBlurEffect, 1},
    {"TFishEyeEffect", NewFishEyeEffect, 1},
    {"TSliceEffect", NewSliceEffect, 1},
    {"TCrunchEffect", NewCrunchEffect, 1},
    {"TSlideNextEffect", NewSlideNextEffect, 1},
    {"TCrunchNextEffect", NewCrunchNextEffect, 1},
    {"THalfEffect", NewHalfEffect, 1},
    {"TTwistEffect", NewTwistEffect, 1},
    {"TSpiralEffect", NewSpiralEffect, 1},
    {"TScorchEffect", NewScorchEffect, 1},
    {"TSaturationEffect", NewSaturationEffect, 1},
    {"TShiftColorEffect", NewShiftColorEffect, 1},
    {"TStairsEffect", NewStairsEffect, 1},
    {"TRotateZoomEffect", NewRotateZoomEffect, 1},
    {"TRotate3DEffect", NewRotate3DEffect, 1},
    {"TShiftLineEffect", NewShiftLineEffect, 1},
    {"TRotateEffect", NewRotateEffect, 1},
    {"TSplitFourEffect", NewSplitFourEffect, 1},
    {"TSplitEffect", NewSplitEffect, 1},
};

}  // namespace

TDrawList::TDrawList() {
  for (const TRegistration& r : kRegistrations)
    if (r.Make)
      for (int i = 0; i < r.Weight; ++i) Entries.push_back({r.Name, r.Make});
}

TEffectFactory TDrawList::Find(std::string_view name) const {
  for (const TEntry& e : Entries)
    if (e.Name == name) return e.Make;
  return nullptr;
}

std::string_view TDrawList::NameOf(TEffectFactory factory) const {
  for (const TEntry& e : Entries)
    if (e.Make == factory) return e.Name;
  return {};
}

std::vector<std::string_view> TDrawList::Names() const {
  std::vector<std::string_view> names;
  for (const TEntry& e : Entries)
    if (names.empty() || names.back() != e.Name) names.push_back(e.Name);
  return names;
}

}  // namespace nocturne
