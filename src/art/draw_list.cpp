/*
 * Builds the weighted effect list from draw_table.inc, which is included twice under different
 * NS_EFFECT definitions. The first inclusion declares each factory, and the second fills a
 * constant table of registrations. The constructor repeats each line Weight times, so a uniform
 * random index picks an effect in proportion to its weight.
 */
#include "art/draw_list.h"

namespace nocturne {

// Each effect's file defines its factory.
#define NS_EFFECT(Class, Factory, Weight) std::unique_ptr<TDrawEffect> Factory(TEffects&);
#include "art/effects/draw_table.inc"
#undef NS_EFFECT

namespace {

constexpr TEffectRegistration kRegistrations[] = {
#define NS_EFFECT(Class, Factory, Weight) {#Class, Factory, Weight},
#include "art/effects/draw_table.inc"
#undef NS_EFFECT
};

}  // namespace

std::span<const TEffectRegistration> TDrawList::Registrations() { return kRegistrations; }

TDrawList::TDrawList() {
  // A weight of 0 or below adds no entries.
  for (const TEffectRegistration& r : kRegistrations)
    for (int i = 0; i < r.Weight; ++i) Entries.push_back({r.Name, r.Make});
}

TEffectFactory TDrawList::Find(std::string_view name) const {
  // A linear search that returns the first match.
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
