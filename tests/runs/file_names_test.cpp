// Case-blind file names and the extension rule.
#include "base/file_names.h"

#include <gtest/gtest.h>

#include "runs/runs_fakes.h"

namespace nocturne::test {
namespace {

// FindCaseBlind returns the path as it exists on disk: the exact name if present, otherwise each
// component matched without case. When entries differ only in case, the first by name wins, so
// "Pong.Inp" beats "pong.inp". A trailing slash is dropped, and any missing component or an empty
// path gives nullopt.
TEST(FindCaseBlind, ExactNameFirstThenEachComponentWithoutCase) {
  TTempDir dir;
  dir.File("inp/sf2.inp");
  dir.File("INP2/Pong.Inp");
  dir.File("INP2/pong.inp");
  dir.Folder("Roms");
  const std::string p = dir.Path + "/";
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {p + "inp/sf2.inp", p + "inp/sf2.inp"},
      {p + "INP/sf2.INP", p + "inp/sf2.inp"},
      {p + "inp2/PONG.INP", p + "INP2/Pong.Inp"},  // two candidates: the first by name
      {p + "inp2/pong.inp", p + "INP2/pong.inp"},
      {p + "roms/", p + "Roms"},
      {p + "INP/missing.INP", std::nullopt},
      {p + "nofolder/sf2.inp", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [wanted, found] : cases) EXPECT_EQ(FindCaseBlind(wanted), found) << wanted;
}

// Only the last extension is replaced, so "a.b.c" keeps "a.b". A missing dot is added before the
// new extension, and a name with no extension simply gains one.
TEST(ChangeExtension, ReplacesTheLastExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"sf2", "sf2.INP"},       {"sf2.zip", "sf2.INP"},   {"sf2.inp", "sf2.INP"},
      {"sf2.INP.INP", "sf2.INP"}, {"a.b.c", "a.b.INP"},  {"", ".INP"},
  };
  for (const auto& [name, result] : cases) EXPECT_EQ(ChangeExtension(name, "INP"), result) << name;
  EXPECT_EQ(ChangeExtension("game.png", ".PNG"), "game.PNG");
}

}  // namespace
}  // namespace nocturne::test
