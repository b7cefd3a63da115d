#pragma once
// Drives the real program as a user would: a private copy of the program and
// the demo cabinet in a temporary folder, the saver started as a process on
// the test display, keys pressed from outside with xdotool, and the run log
// and /proc read to see what happened. Waits here are polls with generous
// limits, never timing assertions.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace nocturne::e2e {

namespace fs = std::filesystem;

inline bool HaveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

inline int RunCommand(const std::vector<std::string>& argv, char** env = environ) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), env) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void PressKey(const std::string& key) { RunCommand({"xdotool", "key", "--clearmodifiers", key}); }

// Command line (arguments joined by blanks) and working folder of a process.
struct TProcInfo {
  int Pid = 0;
  int ParentPid = 0;
  char State = '?';
  std::string Name;
  std::string CommandLine;
  std::string Cwd;
};

inline std::vector<TProcInfo> ListProcesses() {
  std::vector<TProcInfo> out;
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    TProcInfo p;
    p.Pid = std::stoi(name);
    std::string stat = ReadFile(e.path() / "stat");
    auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    p.Name = stat.substr(stat.find('(') + 1, close - stat.find('(') - 1);
    std::istringstream rest(stat.substr(close + 2));
    rest >> p.State >> p.ParentPid;
    std::string cmd = ReadFile(e.path() / "cmdline");
    for (char& c : cmd)
      if (c == '\0') c = ' ';
    p.CommandLine = cmd;
    std::error_code ec;
    p.Cwd = fs::read_symlink(e.path() / "cwd", ec).string();
    out.push_back(p);
  }
  return out;
}

// The saver and its cabinet, in a folder of their own.
class TSaverRun {
 public:
  TSaverRun() {
    Root = fs::temp_directory_path() /
           ("nocturne-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++Counter()));
    fs::remove_all(Root);
    SaverDir = Root / "saver";
    Cabinet = Root / "cabinet";
    Home = Root / "home";
    fs::create_directories(SaverDir);
    fs::create_directories(Home);
    fs::copy(fs::path(NS_SOURCE_DIR) / "demo/cabinet", Cabinet, fs::copy_options::recursive);
    fs::create_directories(Cabinet / "INP");
    fs::copy_file(fs::path(NS_BINARY_DIR) / "src/nocturnesaver", SaverDir / "nocturnesaver");
    fs::permissions(SaverDir / "nocturnesaver", fs::perms::owner_all, fs::perm_options::add);
    SetPassword(false);
  }

  ~TSaverRun() {
    Stop();
    std::error_code ec;
    fs::remove_all(Root, ec);
  }

  // The settings file as the program writes it: ordered key lines, CR LF, no final line end.
  void WriteSettings(const std::vector<std::pair<std::string, std::vector<std::string>>>& keys) {
    std::string text;
    for (const auto& [key, lines] : keys) {
      text += "[" + key + "]\r\n";
      for (const auto& l : lines) text += l + "\r\n";
    }
    if (text.size() >= 2) text.resize(text.size() - 2);
    std::ofstream(SaverDir / "NOCTURNESAVER.INI", std::ios::binary) << text;
  }

  void WriteAttractSettings(int functionRadio = 0, int filterRadio = 0,
                            const std::vector<std::string>& games = {}) {
    WriteSettings({{"FILTERRADIO", {std::to_string(filterRadio)}},
                   {"FUNCTIONRADIO", {std::to_string(functionRadio)}},
                   {"GAMEINI", games},
                   {"LOADINGCHECK", {"J"}},
                   {"PATHEDIT", {(Cabinet / "mame").string()}},
                   {"RIZAVIRCHECKBOX", {"N"}},
                   {"SOUNDCHECK", {"N"}},
                   {"SWITCHEDIT", {"1"}}});
  }

  // The screen-lock setting of the user's screensaver daemon stands in for the password.
  void SetPassword(bool on) {
    std::ofstream(Home / ".xscreensaver") << "lock:\t\t" << (on ? "True" : "False") << "\n";
  }

  void Start(const std::vector<std::string>& args = {"/s"}) {
    std::vector<std::string> argv{(SaverDir / "nocturnesaver").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      std::string s = *e;
      if (s.rfind("HOME=", 0) == 0 || s.rfind("QT_QPA_PLATFORM=", 0) == 0) continue;
      env.push_back(s);
    }
    env.push_back("HOME=" + Home.string());
    std::vector<char*> cenv;
    for (auto& s : env) cenv.push_back(s.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, Root.c_str());
    ASSERT_EQ(posix_spawn(&Pid, cargs[0], &actions, nullptr, cargs.data(), cenv.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // True when the saver has exited (and reaps it).
  bool Exited() {
    if (Pid <= 0) return true;
    int status = 0;
    pid_t r = waitpid(Pid, &status, WNOHANG);
    if (r == Pid) {
      ExitStatus = status;
      Pid = 0;
      return true;
    }
    return false;
  }

  bool WaitForExit(int timeoutMs) {
    return WaitUntil([&] { return Exited(); }, timeoutMs);
  }

  void Stop() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
      Pid = 0;
    }
    // Everything that runs in the cabinet: the emulator and whatever a
    // wrapper of it started, which would otherwise outlive the test and hold
    // its output open.
    const std::string cabinet = fs::weakly_canonical(Cabinet).string();
    for (const auto& p : ListProcesses())
      if (p.Cwd == cabinet) kill(p.Pid, SIGKILL);
  }

  std::string Log() const { return ReadFile(SaverDir / "mamelog.txt"); }

  bool WaitForLog(const std::string& text, int timeoutMs, int occurrences = 1) {
    return WaitUntil([&] { return Count(Log(), text) >= occurrences; }, timeoutMs);
  }

  // A key pressed while the saver still handles the last one is swallowed;
  // like a user, press again until the saver reacts.
  bool PressUntilLogged(const std::string& key, const std::string& line, int timeoutMs = 20000) {
    const int before = Count(Log(), line);
    return WaitUntil(
        [&] {
          PressKey(key);
          return WaitForLog(line, 1500, before + 1);
        },
        timeoutMs);
  }

  static int Count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size()))
      ++n;
    return n;
  }

  // Emulator processes started from this run's cabinet (by working folder).
  std::vector<TProcInfo> EmulatorProcesses() const {
    std::vector<TProcInfo> out;
    const std::string cabinet = fs::weakly_canonical(Cabinet).string();
    for (const auto& p : ListProcesses())
      if (p.Cwd == cabinet && p.Name.find("mame") != std::string::npos) out.push_back(p);
    return out;
  }

  // Running games: not the option probe (-showusage), and not a process on
  // its way out, whose command line already reads empty.
  std::vector<TProcInfo> LiveEmulators() const {
    std::vector<TProcInfo> out;
    for (const auto& p : EmulatorProcesses())
      if (p.State != 'Z' && !p.CommandLine.empty() && p.CommandLine.find("-showusage") == std::string::npos)
        out.push_back(p);
    return out;
  }

  fs::path Root, SaverDir, Cabinet, Home;
  pid_t Pid = 0;
  int ExitStatus = -1;

 private:
  static int& Counter() {
    static int n = 0;
    return n;
  }
};

}  // namespace nocturne::e2e
