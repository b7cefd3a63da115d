// The screen-lock setting that decides PasswordOff.
#include "platform/password.h"

#include <gtest/gtest.h>

#include "runs/runs_fakes.h"

namespace nocturne::test {
namespace {

// The value after the exact key 'lock:' is trimmed, including a trailing CR; 'True' gives "1" and
// 'False', 'false' or '0' give "0", while a blank value, only lockTimeout, an empty file or a
// missing file give an empty string.
TEST(ScreenSaverIsSecure, ReadsTheLockLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"lock:\t\tFalse\n", "0"},
      {"timeout:\t0:10:00\nlock:\t\tTrue\nlockTimeout: 0:00:00\n", "1"},
      {"  lock:  false  \r\n", "0"},
      {"lock: 0\n", "0"},
      {"lock:\n", ""},
      {"lockTimeout:\t0:00:00\n", ""},
      {"", ""},
  };
  for (const auto& [content, value] : cases) {
    TTempDir dir;
    dir.File(".xscreensaver", content);
    EXPECT_EQ(ReadScreenSaverIsSecure(dir.Path + "/.xscreensaver"), value) << content;
  }
  EXPECT_EQ(ReadScreenSaverIsSecure("/nonexistent/.xscreensaver"), "");
}

}  // namespace
}  // namespace nocturne::test
