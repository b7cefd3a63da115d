#pragma once
// The command line of nocturne-transitions. Parsing is separate from running
// so that scripts can rely on its messages and exit codes, and tests on both.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nocturne::workbench {

struct TOptions {
  enum class TMode { Run, List, Help };
  TMode Mode = TMode::Run;
  std::vector<std::string> Effects;  // class names to run, in order
  bool All = false;                  // Effects are every registered one
  int32_t Width = 640, Height = 480;
  int32_t PictureWidth = 0, PictureHeight = 0;  // the built-in new picture's size; 0: the area's
  uint32_t Seed = 1;
  std::string OldPng, NewPng;  // empty: the built-in pictures
  std::string Out = "transitions-out";
  bool Frames = false;
  bool Animate = false;
  // Real clock: every frame is also presented on the X display, through the
  // saver's picture control or its foreign-window path.
  enum class TReal { Off, Control, Window };
  TReal Real = TReal::Off;
};

struct TParsed {
  TOptions Options;
  std::string Error;  // empty when the command line is good
};

// args without the program name; registered are the effect class names that
// --effect accepts and --all runs.
TParsed ParseOptions(const std::vector<std::string>& args, const std::vector<std::string_view>& registered);

// "640x480" into width and height, each 1 .. 16384; false when malformed.
bool ParseSize(std::string_view text, int32_t& width, int32_t& height);

// What --help prints.
std::string UsageText();

}  // namespace nocturne::workbench
