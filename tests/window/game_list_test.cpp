/*
 * Tests three free functions behind the game list: cutting a game name from a file path, finding a
 * name's place in a case-blind sorted list, and choosing which spelling of an emulator path to
 * store. The last uses a folder per process, then adds symlinks and a separate file to show when
 * the lower-case path is taken.
 */
#include "settings/window/game_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace nocturne {
namespace {

TEST(GameNameOfFile, CutsTheFileNameBeforeItsFirstDot) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"/emu/roms/sf2.zip", "sf2"},
      {"/emu/roms/a.b.zip", "a"},
      {"/emu/roms.old/pacman.zip", "pacman"},  // a dot in the folder does not count
      {"/emu/roms/GALAGA", "GALAGA"},
      {"galaga.zip", "galaga"},
      {"/emu/roms/.zip", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GameNameOfFile(c.path), c.name) << c.path;
}

TEST(SortedInsertPosition, FindsTheCaseBlindPlaceAndRefusesDuplicates) {
  const std::vector<std::string> list{"DKONG", "galaga", "SF2"};
  const struct {
    const char* name;
    int position;
  } cases[] = {
      {"asteroid", 0}, {"Frogger", 1}, {"pacman", 2}, {"zaxxon", 3},
      {"dkong", -1},   {"GALAGA", -1}, {"Sf2", -1},
  };
  // -1 marks a name already present under any spelling. Otherwise the result is the index that
  // keeps the list sorted case-blind. For example, "Frogger" falls after "DKONG" and before
  // "galaga", giving 1.
  for (const auto& c : cases) EXPECT_EQ(SortedInsertPosition(list, c.name), c.position) << c.name;
  EXPECT_EQ(SortedInsertPosition({}, "pong"), 0);
}

class StoredExecutablePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test runs from sharing one folder.
    Dir = std::filesystem::temp_directory_path() / ("ns-exe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir / "Emu");
    std::ofstream(Dir / "Emu" / "MAME") << "#!/bin/sh\n";
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::filesystem::path Dir;
};

TEST_F(StoredExecutablePathTest, LowerCaseOnlyWhereItStillNamesTheChosenFile) {
  const std::string chosen = (Dir / "Emu" / "MAME").string();
  // No lower-case twin: lower-casing would point at nothing.
  EXPECT_EQ(StoredExecutablePath(chosen), chosen);

  // With a lower-case spelling that leads to the same file it is stored in lower case.
  std::filesystem::create_directory_symlink(Dir / "Emu", Dir / "emu");
  std::filesystem::create_symlink(Dir / "Emu" / "MAME", Dir / "Emu" / "mame");
  std::string lower = chosen;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  // The whole path is lower-cased, so capitals in the temporary folder's name would make the
  // lower-case path lead nowhere.
  if (lower.substr(0, Dir.string().size()) != Dir.string())
    GTEST_SKIP() << "the temporary folder's own name has capitals";
  EXPECT_EQ(StoredExecutablePath(chosen), lower);

  // A lower-case name that is another file is not taken.
  std::filesystem::remove(Dir / "Emu" / "mame");
  // The file has the symlink's name but is a separate regular file, so the lower-case spelling no
  // longer reaches the chosen file.
  std::ofstream(Dir / "Emu" / "mame") << "another program\n";
  EXPECT_EQ(StoredExecutablePath(chosen), chosen);
}

}  // namespace
}  // namespace nocturne
