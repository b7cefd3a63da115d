#pragma once
// nocturne-transitions: runs registered transitions headless on a virtual
// clock and writes what they show (contact sheet, frame files, animation)
// and how long their frames take to compute.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace nocturne::workbench {

// The tiles of a contact sheet fit in a square of this side: a sheet of four
// columns stays readable on a page.
constexpr int32_t kSheetTileBox = 192;

struct TEffectResult {
  std::string Name;
  int Frames = 0;
  int64_t VirtualMs = 0;
  double MedianMs = 0, WorstMs = 0, FirstMs = 0;  // wall clock
  double CpuMedianMs = 0, CpuWorstMs = 0;         // processor time of the thread
  // The preparation before the first frame, which the saver makes while the
  // previous picture holds: wall clock and processor time of the thread.
  double PrepareMs = 0, PrepareCpuMs = 0;
  bool EndsOnNew = false;
  bool TimedOut = false;
  // The same transition on a real screen (--real-clock).
  struct TRealTimes {
    double LengthMs = 0;                          // on the wall clock
    double MedianMs = 0, WorstMs = 0, FirstMs = 0;  // between frames reaching the screen
    double CostMedianMs = 0, CostWorstMs = 0, CostFirstMs = 0;  // processor time per frame, program + X server
    double PrepareMs = 0, PrepareCostMs = 0;  // the preparation: wall clock, and program + X server
  };
  std::optional<TRealTimes> Real;
};

// The line printed for each effect, without the line end.
std::string ResultLine(const TEffectResult& result);

// The whole program; args without the program name. Needs a QGuiApplication
// (for text). Returns the exit status.
int RunWorkbench(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace nocturne::workbench
