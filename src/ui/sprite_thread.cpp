#include "ui/sprite_thread.h"

namespace nocturne {

TSpriteThread::TSpriteThread(TPost post, std::function<TRound()> round, TPace pace)
    : Post(std::move(post)), Pace(pace), Shared(std::make_shared<TShared>()) {
  Shared->Round = std::move(round);
  Worker = std::thread([this] { Run(); });
}

TSpriteThread::~TSpriteThread() {
  RequestStop();
  if (Worker.joinable()) Worker.join();
}

void TSpriteThread::RequestStop() {
  std::function<TRound()> round;
  {
    std::lock_guard lock(Shared->Mutex);
    Shared->StopRequested = true;
    // Let go of what the round refers to; a queued round finds nothing to run.
    round = std::move(Shared->Round);
    Shared->Round = nullptr;
  }
  Shared->Wake.notify_all();
}

void TSpriteThread::Run() {
  std::unique_lock lock(Shared->Mutex);
  while (!Shared->StopRequested) {
    Shared->RoundDone = false;
    lock.unlock();
    // The queued round holds the shared state, not this object, so it stays
    // harmless when it runs after the thread has gone.
    Post([shared = Shared] {
      std::function<TRound()> round;
      {
        std::lock_guard guard(shared->Mutex);
        if (shared->StopRequested) return;
        round = shared->Round;
      }
      const TRound result = round();
      {
        std::lock_guard guard(shared->Mutex);
        shared->LastRound = result;
        shared->RoundDone = true;
      }
      shared->Wake.notify_all();
    });
    lock.lock();
    Shared->Wake.wait(lock, [&] { return Shared->StopRequested || Shared->RoundDone; });
    if (Shared->StopRequested) break;
    const auto gap = Shared->LastRound == TRound::Paused ? Pace.PauseGap : Pace.StepGap;
    Shared->Wake.wait_for(lock, gap, [&] { return Shared->StopRequested; });
  }
}

}  // namespace nocturne
