#pragma once
#include "platform/virtual_event_loop.h"

namespace nocturne::test {

using TFakeEventLoop = TVirtualEventLoop;

}  // namespace nocturne::test
