#pragma once
// The X server's default depth and, for 16-bit servers, the width of green in
// its default visual: what the program's surfaces of "the screen's bit depth"
// must match.
#include <optional>

#include "gfx/fast_dib.h"

namespace nocturne {

// Asked over the application's X connection; nothing without one.
std::optional<TScreenFormat> AskScreenFormat();

}  // namespace nocturne
