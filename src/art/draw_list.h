#pragma once
// The effects the random choice picks from, in registration order. An effect
// registered n times is n times as likely as one registered once. The table
// is effects/draw_table.inc: a new effect is one file under effects/ plus its
// line there.
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace nocturne {

class TDrawEffect;
class TEffects;

using TEffectFactory = std::unique_ptr<TDrawEffect> (*)(TEffects&);

// One line of the table: an effect class and its number of entries in a row.
struct TEffectRegistration {
  std::string_view Name;
  TEffectFactory Make;
  int Weight;
};

class TDrawList {
 public:
  TDrawList();
  // The table the list is built from, one line an effect class, in list order.
  static std::span<const TEffectRegistration> Registrations();

  int Count() const { return int(Entries.size()); }
  TEffectFactory Factory(int index) const { return Entries[size_t(index)].Make; }
  std::string_view Name(int index) const { return Entries[size_t(index)].Name; }
  // The factory of the effect class with this name ("TFadeEffect"), or null.
  TEffectFactory Find(std::string_view name) const;
  // The class name of a factory of the list, or empty.
  std::string_view NameOf(TEffectFactory factory) const;
  // Every registered class once, in list order.
  std::vector<std::string_view> Names() const;

 private:
  struct TEntry {
    std::string_view Name;
    TEffectFactory Make;
  };
  std::vector<TEntry> Entries;
};

}  // namespace nocturne
