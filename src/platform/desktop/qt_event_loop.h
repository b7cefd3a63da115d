#pragma once
// The program's event loop: Qt's, behind the interface the logic layers use.
#include "platform/event_loop.h"

namespace nocturne {

// Needs a QCoreApplication.
IEventLoop& ApplicationEventLoop();

}  // namespace nocturne
