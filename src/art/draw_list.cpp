#include "art/draw_list.h"

#include <iterator>

namespace nocturne {

// Each effect's file defines its factory.
std::unique_ptr<TDrawEffect> NewPlainEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewCircleEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewRollEffect(TEffects&);
std::unique_ptr<TDrawEffect> NewFadeEffect(TEffects&);

namespace {

struct TRegistration {
  const char* Name;
  TEffectFactory Make;
  int Weight;  // how many entries of the list it takes, in a row
};

// The order is the order of the list, and so what a given random draw picks.
constexpr TRegistration kRegistrations[] = {
    {"TPlainEffect", NewPlainEffect, 4},
    {"TCircleEffect", NewCircleEffect, 4},
    {"TRollEffect", NewRollEffect, 4},
    {"TFadeEffect", NewFadeEffect, 5},
};

}  // namespace

TDrawList::TDrawList() {
  for (const TRegistration& r : kRegistrations)
    for (int i = 0; i < r.Weight; ++i) Entries.push_back({r.Name, r.Make});
}

TEffectFactory TDrawList::Find(std::string_view name) const {
  for (const TEntry& e : Entries)
    if (e.Name == name) return e.Make;
  return nullptr;
}

}  // namespace nocturne
