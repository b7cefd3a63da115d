#pragma once
// The program's start: the settings store's start-up strings, the dispatch of
// the command line to run, settings or preview mode, and the taskbar shown
// again after every mode.
#include <cstdint>
#include <string>

#include "app/command_line.h"

namespace nocturne {

int StartUp(int argc, char** argv);

// The three start-up procedures; each returns when its mode has ended.
void RunMode(const std::string& game, bool copyScr, const TRunOverrides& overrides = {});
void SettingsMode(bool copyScr);
// Preview and hack mode return the exit status: 1 with one line on standard
// error when the window is not there; a window that goes later is a normal end.
int PreviewMode(uint64_t previewWindow);
// Started by the screensaver daemon: the configured mode inside the window
// (0: the root window), games on a nested X server inside a given window; a
// window below kHackMinimum shows the art only.
int HackMode(uint64_t window, const std::string& game, const TRunOverrides& overrides = {});
// Watches the X server for idleSeconds without input, runs the saver as /s
// would (with overrides) and watches again; returns only on a signal or when
// the display is gone.
int IdleMode(int64_t idleSeconds, const TRunOverrides& overrides);

// The daemon's settings preview is smaller than this: art only, like preview mode.
constexpr int32_t kHackMinimumWidth = 640;
constexpr int32_t kHackMinimumHeight = 480;

// How often a window given to draw into is looked at: gone, the saver ends.
constexpr int kWindowWatchMs = 200;

// How long preview mode waits for its window to become visible.
constexpr int64_t kPreviewWaitMs = 10'000;

}  // namespace nocturne
