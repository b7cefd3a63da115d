// Where the settings file, the run log and extracted art go.
#include "settings/file_places.h"

#include <gtest/gtest.h>

#include "settings/programma.h"

namespace nocturne {
namespace {

// A writable program folder leaves both places empty, so the files stay beside the program.
// Otherwise the settings go under the config folder and the log under the state folder, each with
// nocturnesaver/ appended. An absolute XDG value replaces the home default, with or without its
// slash. A relative value such as "cfg" or "./state" is ignored.
TEST(FilePlaces, BesideAWritableProgramElseInTheUsersFolders) {
  const struct {
    const char* name;
    bool writable;
    TUserFolders user;
    TFilePlaces places;
  } cases[] = {
      {"writable program folder", true, {"/home/ann", "/x/config", ""}, {}},
      {"defaults below home",
       false,
       {"/home/ann", "", ""},
       {"/home/ann/.config/nocturnesaver/", "/home/ann/.local/state/nocturnesaver/"}},
      {"XDG variables, with and without slash",
       false,
       {"/home/ann", "/cfg/", "/state"},
       {"/cfg/nocturnesaver/", "/state/nocturnesaver/"}},
      {"relative XDG values are ignored",
       false,
       {"/home/ann/", "cfg", "./state"},
       {"/home/ann/.config/nocturnesaver/", "/home/ann/.local/state/nocturnesaver/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TFilePlaces places = DecideFilePlaces(c.writable, c.user);
    EXPECT_EQ(places.SettingsFolder, c.places.SettingsFolder);
    EXPECT_EQ(places.LogFolder, c.places.LogFolder);
  }
}

// While Places is empty, each folder is ProgramFolder plus its sub-folder. Once Places is set, its
// folders are returned as they are.
TEST(FilePlaces, ProgramObjectAnswersWithTheOnePlace) {
  TProgramma p;
  p.ProgramFolder = "/opt/ns/";
  p.IniSubFolder = "";
  p.LogSubFolder = "logs/";
  EXPECT_EQ(p.IniFolder(), "/opt/ns/");
  EXPECT_EQ(p.LogFolder(), "/opt/ns/logs/");
  p.Places = {"/c/ns/", "/s/ns/"};
  EXPECT_EQ(p.IniFolder(), "/c/ns/");
  EXPECT_EQ(p.LogFolder(), "/s/ns/");
}

}  // namespace
}  // namespace nocturne
