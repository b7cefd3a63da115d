#pragma once
// Which frames of a transition a contact sheet shows.
#include <vector>

namespace nocturne::workbench {

// About 12 frames spread evenly over the transition, plus its first and its
// last: ascending 0-based indices without repeats. A transition of at most
// middle + 2 frames shows them all.
std::vector<int> PickSheetFrames(int frameCount, int middle = 12);

}  // namespace nocturne::workbench
