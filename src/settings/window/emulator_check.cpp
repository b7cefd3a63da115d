/*
 * Checks an emulator path step by step and runs those checks on background threads for the
 * settings window. CheckEmulatorPath tests the file, asks the probe whether it answers, finds the
 * game folders and quietly builds the catalogue to learn which ROM folder it used, from which the
 * default art folder follows. TEmulatorChecks starts each check with std::async and keeps the
 * futures in start order. It polls them on a 20 ms QTimer on the window's thread and hands on only
 * the newest result.
 */
#include "settings/window/emulator_check.h"

#include <filesystem>
#include <system_error>

#include "base/text_rules.h"
#include "platform/file_access.h"
#include "runs/catalogue.h"

namespace nocturne {

namespace {

// The catalogue's messages are the saver's business, not the window's.
class TQuiet final : public IUserMessages {
 public:
  void ShowMessage(const std::string&) override {}
};

}  // namespace

TEmulatorCheck CheckEmulatorPath(const std::string& path, TEmulatorProbe& probe) {
  TEmulatorCheck check;
  check.Path = path;
  std::error_code ec;
  if (TrimBlanks(path).empty())
    check.Problem = "Choose your MAME executable";
  else if (!std::filesystem::exists(path, ec))
    check.Problem = "Cannot run: no such file";
  else if (std::filesystem::is_directory(path, ec))
    check.Problem = "Cannot run: this is a folder";
  else if (!FileIsExecutable(path))
    check.Problem = "Cannot run: not executable";

  // The probe is asked only when every file test passed, so a missing or non-executable path never
  // starts a process.
  if (check.Problem.empty() && !probe.For(path, EmulatorFolder(path)).Answered)
    check.Problem = "Does not answer as MAME does (-showusage)";
  // Folders are looked up through the emulator only when it runs and answers; otherwise
  // ClassicGameFolders derives them from the path without the probe.
  check.Folders = check.Problem.empty() ? FindGameFolders(path, probe) : ClassicGameFolders(path);
  TRunOptions options;
  options.PathEdit = path;
  TQuiet quiet;
  std::string used;
  // The catalogue itself is thrown away; only used, the ROM folder it read, matters here, for the
  // default art folder.
  BuildCatalogue(options, check.Folders, quiet, &used);
  check.DefaultArtFolder = DefaultArtFolder(path, check.Folders, used);
  return check;
}

TEmulatorChecks::TEmulatorChecks(IProcessLauncher& launcher, std::function<void(const TEmulatorCheck&)> answered,
                                 int64_t timeoutMs)
    : Launcher(launcher), Answered(std::move(answered)), TimeoutMs(timeoutMs) {
  PollTimer.setInterval(20);
  QObject::connect(&PollTimer, &QTimer::timeout, this, [this] { Poll(); });
}

// A check still running is waited for: its processes end within the time limit.
TEmulatorChecks::~TEmulatorChecks() = default;

void TEmulatorChecks::Start(const std::string& path) {
  // Futures from std::async block in their destructor until their task ends, which is why
  // destroying this object waits for checks still running.
  Running.push_back(std::async(std::launch::async, [this, path] {
    TEmulatorProbe probe(Launcher, TimeoutMs);
    return CheckEmulatorPath(path, probe);
  }));
  PollTimer.start();
}

void TEmulatorChecks::Poll() {
  while (!Running.empty()) {
    // The front is the newest only when it is the sole entry. Only the front is polled, so a newer
    // check that finishes first waits until every older one is ready and dropped.
    const bool latest = Running.size() == 1;
    if (Running.front().wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    const TEmulatorCheck check = Running.front().get();
    Running.erase(Running.begin());
    if (latest) Answered(check);  // an answer for an older path is of no use any more
  }
  PollTimer.stop();
}

}  // namespace nocturne
