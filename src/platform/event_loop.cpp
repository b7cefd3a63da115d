/*
 * Implements WaitMs by alternating stop checks with blocking waits until the clock passes the
 * deadline.
 */
#include "platform/event_loop.h"

namespace nocturne {

void WaitMs(IEventLoop& loop, int64_t ms, const std::function<bool()>& stop) {
  const int64_t target = loop.NowMs() + ms;
  loop.ProcessMessages();
  while (loop.NowMs() <= target) {
    if (stop && stop()) return;
    loop.WaitForMessages(target + 1);
  }
}

}  // namespace nocturne
