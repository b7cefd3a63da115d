#pragma once
// A wrapper script as the emulator path, and the means to see whether what
// it started still runs after the wrapper was ended one way or another.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace nocturne::test {

namespace fs = std::filesystem;

// Gone, or a zombie waiting for a parent that is not us.
inline bool ProcessEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t close = line.rfind(')');
  return close != std::string::npos && line[close + 2] == 'Z';
}

class TTempDir {
 public:
  TTempDir() {
    std::string pattern = (fs::temp_directory_path() / "nocturne-process-XXXXXX").string();
    Path = ::mkdtemp(pattern.data());
  }
  ~TTempDir() { fs::remove_all(Path); }
  std::string Path;
};

// An emulator path is often a wrapper script; this one starts two more
// processes, notes every pid it knows in the file named by its first
// argument, and then waits or ends as its second argument says.
inline constexpr const char* kWrapperScript =
    "#!/bin/sh\n"
    "echo $$ >> \"$1\"\n"
    "sleep 700 & echo $! >> \"$1\"\n"
    "sleep 701 & echo $! >> \"$1\"\n"
    "echo ready >> \"$1.ready\"\n"
    "case \"$2\" in exit) exit 0;; hang) wait;; esac\n";

// The processes noted in a wrapper's pid file that still run (zombies have ended).
inline std::vector<pid_t> StillRunning(const std::string& pidFile) {
  std::vector<pid_t> running;
  std::ifstream in(pidFile);
  for (pid_t pid; in >> pid;)
    if (!ProcessEnded(pid)) running.push_back(pid);
  return running;
}

// Waits a generous while for the noted processes to be gone; the kill is
// sent at once, but the kernel ends them a moment later.
inline std::vector<pid_t> LeftAfterAWhile(const std::string& pidFile) {
  auto left = StillRunning(pidFile);
  for (int i = 0; i < 500 && !left.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    left = StillRunning(pidFile);
  }
  for (pid_t pid : left) kill(pid, SIGKILL);
  return left;
}

inline bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 1000 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(path);
}

class TWrapper {
 public:
  TWrapper() {
    Script = Dir.Path + "/mame-wrapper";
    std::ofstream(Script) << kWrapperScript;
    fs::permissions(Script, fs::perms::owner_all);
    PidFile = Dir.Path + "/pids";
  }
  TChildCommand Command(const std::string& then) const { return {Script, {PidFile, then}, Dir.Path}; }
  bool Ready() const { return WaitForFile(PidFile + ".ready"); }

  TTempDir Dir;
  std::string Script, PidFile;
};

}  // namespace nocturne::test
