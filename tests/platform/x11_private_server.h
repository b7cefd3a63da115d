#pragma once
// A private Xvfb for the X11 tests. Key grabs, synthesised keys and dock
// windows are global to a display, so these tests never share one with
// other tests (a saver under test holds ESC as a hotkey). Only used when a
// display exists at all: without DISPLAY the tests skip.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace nocturne::test {

class TPrivateXServer {
 public:
  // withoutShm: a server lacking MIT-SHM, as a remote display is to us.
  explicit TPrivateXServer(const char* screen = "640x480x24", bool withoutShm = false) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // Xvfb takes the first free display number itself and writes it to the pipe.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"),
                    const_cast<char*>("3"), const_cast<char*>("-screen"), const_cast<char*>("0"),
                    const_cast<char*>(screen), const_cast<char*>("-nolisten"),
                    const_cast<char*>("tcp"), nullptr, nullptr, nullptr};
    if (withoutShm) {
      argv[8] = const_cast<char*>("-extension");
      argv[9] = const_cast<char*>("MIT-SHM");
    }
    const int spawned = posix_spawnp(&Pid, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      Pid = -1;
      close(fds[0]);
      return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) Name = ":" + number;
  }
  ~TPrivateXServer() {
    if (Pid > 0) {
      kill(Pid, SIGTERM);
      waitpid(Pid, nullptr, 0);
    }
  }
  TPrivateXServer(const TPrivateXServer&) = delete;
  TPrivateXServer& operator=(const TPrivateXServer&) = delete;

  // Empty when there is no display or Xvfb could not start.
  std::string Name;

 private:
  pid_t Pid = -1;
};

// A test suite on one private server, started once for the suite. SetUp of
// a derived fixture skips the test first when HaveServer is false.
class TPrivateServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Server = new TPrivateXServer; }
  static void TearDownTestSuite() {
    delete Server;
    Server = nullptr;
  }
  static bool HaveServer() { return !Server->Name.empty(); }
  static inline TPrivateXServer* Server = nullptr;
};

}  // namespace nocturne::test
