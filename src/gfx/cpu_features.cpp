/*
 * Turns NS_CPU into a cap, asks the processor for its own level, and reports the lower of the two
 * as the level the vector paths run at.
 */
#include "gfx/cpu_features.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace nocturne::cpu {

namespace {

// Indexed by TLevel, so the order must match the enum's: ParseCap returns TLevel(i) and LevelName
// indexes by level.
constexpr std::string_view kNames[] = {"plain", "avx2", "avx512"};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

TLevel ParseCap(const char* value, std::string& complaint) {
  complaint.clear();
  if (!value || !*value) return TLevel::Avx512;
  for (size_t i = 0; i < std::size(kNames); ++i)
    if (SameIgnoringCase(value, kNames[i])) return TLevel(i);
  // A typo must not silently test the wrong path, nor stop the saver: say so and go on uncapped.
  complaint = "NS_CPU=" + std::string(value) + " is none of plain, avx2, avx512; every path the processor has is used";
  return TLevel::Avx512;
}

TLevel MachineLevel() {
  __builtin_cpu_init();
  // Only AVX-512 F is asked here; the finer subsets are tested by the Has functions.
  if (__builtin_cpu_supports("avx512f")) return TLevel::Avx512;
  if (__builtin_cpu_supports("avx2")) return TLevel::Avx2;
  return TLevel::Plain;
}

TLevel Cap() {
  // A function-local static: NS_CPU is read, and any complaint printed, on the first call only.
  static const TLevel cap = [] {
    std::string complaint;
    const TLevel level = ParseCap(std::getenv("NS_CPU"), complaint);
    if (!complaint.empty()) std::cerr << "nocturne: " << complaint << std::endl;
    return level;
  }();
  return cap;
}

// NS_CPU=avx2 on an AVX-512 machine gives Avx2.
TLevel EffectiveLevel() { return std::min(Cap(), MachineLevel()); }

const char* LevelName(TLevel level) { return kNames[size_t(level)].data(); }

}  // namespace nocturne::cpu
