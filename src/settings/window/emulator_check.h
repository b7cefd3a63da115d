#pragma once
// The settings window's check of an emulator path: can it run, does it
// answer as MAME does, and where are its games and art. The check starts
// processes and may take up to the probe's time limit, so the window runs it
// in the background and shows the answer when it comes.
#include <QObject>
#include <QTimer>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "platform/process.h"
#include "runs/emulator_command.h"
#include "runs/game_folders.h"

namespace nocturne {

struct TEmulatorCheck {
  std::string Path;
  std::string Problem;  // what keeps it from running; empty when it runs and answers
  TGameFolders Folders;
  std::string DefaultArtFolder;  // the folder that holds the ROM folder used
};

// The check itself, asking through probe (which starts the emulator only for
// what it does not know yet); safe to run on any thread with a probe of its own.
TEmulatorCheck CheckEmulatorPath(const std::string& path, TEmulatorProbe& probe);

// Runs checks one after another in the background; only the answer for the
// latest path is handed on, on the window's thread.
class TEmulatorChecks final : public QObject {
 public:
  TEmulatorChecks(IProcessLauncher& launcher, std::function<void(const TEmulatorCheck&)> answered,
                  int64_t timeoutMs = 5000);
  ~TEmulatorChecks() override;

  void Start(const std::string& path);
  bool Busy() const { return !Running.empty(); }

 private:
  void Poll();

  IProcessLauncher& Launcher;
  std::function<void(const TEmulatorCheck&)> Answered;
  int64_t TimeoutMs;
  std::vector<std::future<TEmulatorCheck>> Running;  // the last one is the latest
  QTimer PollTimer;
};

}  // namespace nocturne
