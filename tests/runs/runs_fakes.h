#pragma once
// Fakes for the game runs: emulator processes on the virtual clock, and
// recorders for keys, hotkeys, the loading screen, messages and the art show.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/process.h"
#include "runs/run_ports.h"
#include "support/fake_event_loop.h"

namespace nocturne::test {

// How a fake emulator behaves; shared with the launcher's record of it.
struct TFakeChild {
  TChildCommand Command;
  int Pid = 0;
  int64_t StartedAt = 0;
  std::optional<int64_t> ExitAt;     // ends by itself then
  bool QuitsOnEscape = true;         // ends when ESC is typed into it
  std::optional<int64_t> TerminatedAt;
  bool Destroyed = false;
  std::string Output;  // what it wrote, as OutputStart gives it
  bool Running(int64_t now) const { return !TerminatedAt && !(ExitAt && now >= *ExitAt); }
};

class TFakeProcess final : public IChildProcess {
 public:
  TFakeProcess(TFakeEventLoop& loop, std::shared_ptr<TFakeChild> child) : Loop(loop), Child(std::move(child)) {}
  ~TFakeProcess() override { Child->Destroyed = true; }
  // The wait takes virtual time but processes no messages, as the real one.
  bool WaitForExit(int64_t timeoutMs) override {
    if (!Child->Running(Loop.Now)) return true;
    int64_t until = Loop.Now + timeoutMs;
    if (Child->ExitAt && *Child->ExitAt < until) until = std::max(Loop.Now, *Child->ExitAt);
    Loop.Now = until;
    return !Child->Running(Loop.Now);
  }
  void Terminate() override {
    if (!Child->TerminatedAt) Child->TerminatedAt = Loop.Now;
  }
  int Pid() const override { return Child->Pid; }
  int ExitCode() const override { return 0; }
  std::string OutputStart() const override { return Child->Output; }

 private:
  TFakeEventLoop& Loop;
  std::shared_ptr<TFakeChild> Child;
};

class TFakeLauncher final : public IProcessLauncher {
 public:
  explicit TFakeLauncher(TFakeEventLoop& loop) : Loop(loop) {}

  std::unique_ptr<IChildProcess> Start(const TChildCommand& command, std::string* failure = nullptr) override {
    if (RefuseStart) {
      if (failure) *failure = RefuseReason;
      return nullptr;
    }
    auto child = std::make_shared<TFakeChild>();
    child->Command = command;
    child->Pid = 100 + int(Children.size());
    child->StartedAt = Loop.Now;
    if (ExitAfterMs) child->ExitAt = Loop.Now + *ExitAfterMs;
    child->QuitsOnEscape = QuitsOnEscape;
    if (Behave) Behave(*child);
    Children.push_back(child);
    return std::make_unique<TFakeProcess>(Loop, child);
  }

  // The options and configuration probes may run at once, on two threads.
  std::optional<std::string> RunForOutput(const TChildCommand& command, int64_t, int64_t) override {
    const std::lock_guard<std::mutex> lock(ProbeMutex);
    Probes.push_back(command);
    if (!command.Arguments.empty() && command.Arguments[0] == "-showconfig") return Config;
    return Usage;
  }

  // The emulator that currently runs, if any.
  std::shared_ptr<TFakeChild> Running() const {
    for (auto& c : Children)
      if (!c->Destroyed && c->Running(Loop.Now)) return c;
    return nullptr;
  }

  TFakeEventLoop& Loop;
  std::vector<std::shared_ptr<TFakeChild>> Children;
  std::vector<TChildCommand> Probes;
  std::optional<std::string> Usage;  // nullopt: the executable does not answer the probe
  std::optional<std::string> Config;  // what -showconfig prints; nullopt: no answer
  std::mutex ProbeMutex;
  std::optional<int64_t> ExitAfterMs;
  bool QuitsOnEscape = true;
  bool RefuseStart = false;
  std::function<void(TFakeChild&)> Behave;  // may change each child as it starts
  std::string RefuseReason;  // what the system said, when RefuseStart
};

struct TKeyEventRecord {
  int Key;
  bool Down;
  int64_t At;
};

class TFakeKeys final : public IKeySynth {
 public:
  TFakeKeys(TFakeEventLoop& loop, TFakeLauncher& launcher) : Loop(loop), Launcher(launcher) {}
  void KeyEvent(int key, bool down) override {
    Events.push_back({key, down, Loop.Now});
    // An emulator that has the focus leaves on ESC, a little later.
    if (key == vk::Escape && down)
      if (auto c = Launcher.Running(); c && c->QuitsOnEscape) c->ExitAt = Loop.Now + 5;
  }
  // The keys pressed, in order.
  std::vector<int> Presses() const {
    std::vector<int> keys;
    for (auto& e : Events)
      if (e.Down) keys.push_back(e.Key);
    return keys;
  }
  TFakeEventLoop& Loop;
  TFakeLauncher& Launcher;
  std::vector<TKeyEventRecord> Events;
};

class TFakeHotkeys final : public IHotkeys {
 public:
  void Register(int key) override {
    Held.insert(key);
    Calls.push_back("+" + std::to_string(key));
  }
  void Unregister(int key) override {
    Held.erase(key);
    Calls.push_back("-" + std::to_string(key));
  }
  std::set<int> Held;
  std::vector<std::string> Calls;
};

struct TBanner {
  std::string Text;
  TColor Top, Bottom;
  bool Clear;
  int Y;
};

class TFakeLoadingScreen final : public ILoadingScreen {
 public:
  void BringToFront() override { ++FrontCalls; }
  int DrawBanner(const std::string& text, TColor top, TColor bottom, bool clear, int y) override {
    Banners.push_back({text, top, bottom, clear, y});
    return y == -1 ? 200 : y;
  }
  int LastTextHeight() override { return 58; }
  void Close() override { ++CloseCalls; }
  int FrontCalls = 0, CloseCalls = 0;
  std::vector<TBanner> Banners;
};

class TFakeMessages final : public IUserMessages {
 public:
  void ShowMessage(const std::string& text) override { Shown.push_back(text); }
  std::vector<std::string> Shown;
};

class TFakeArtShow final : public IArtShow {
 public:
  void ShowGameArt(const std::string& game) override {
    Shown.push_back(game);
    if (During) During();
  }
  bool CanContinue() override { return Visible; }
  std::vector<std::string> Shown;
  std::function<void()> During;  // what happens while the pictures fade
  bool Visible = true;
};

// A scratch folder that removes itself.
class TTempDir {
 public:
  TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nocturne-runs-XXXXXX").string();
    Path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  void File(const std::string& relative, const std::string& content = {}) const {
    std::filesystem::create_directories(std::filesystem::path(Path + "/" + relative).parent_path());
    std::ofstream(Path + "/" + relative) << content;
  }
  void Folder(const std::string& relative) const { std::filesystem::create_directories(Path + "/" + relative); }
  std::string Path;
};

}  // namespace nocturne::test
