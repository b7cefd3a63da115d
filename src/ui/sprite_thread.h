#pragma once
// Sets the sprite's pace. Every round is handed to the window thread (all
// window work happens there) and the worker waits until it has run; between
// rounds it sleeps, and a stop request wakes it at once. The worker never
// blocks on the window thread in a way a stop cannot end, so stopping and
// joining from the window thread is prompt and cannot deadlock.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace nocturne {

class TSpriteThread {
 public:
  // What one round did on the window thread.
  enum class TRound { Stepped, Paused };
  // Runs fn on the window thread some time later (queued, never inline).
  using TPost = std::function<void(std::function<void()> fn)>;

  struct TPace {
    std::chrono::milliseconds StepGap{11};  // after a step
    std::chrono::milliseconds PauseGap{100};  // after a paused round
  };

  // round runs on the window thread; it is not called any more once
  // RequestStop has returned.
  TSpriteThread(TPost post, std::function<TRound()> round, TPace pace);
  TSpriteThread(TPost post, std::function<TRound()> round)
      : TSpriteThread(std::move(post), std::move(round), TPace{}) {}
  // Stops and joins.
  ~TSpriteThread();
  TSpriteThread(const TSpriteThread&) = delete;
  TSpriteThread& operator=(const TSpriteThread&) = delete;

  // Call on the window thread. Rounds already queued there do nothing.
  void RequestStop();

 private:
  struct TShared {
    std::mutex Mutex;
    std::condition_variable Wake;
    bool StopRequested = false;
    bool RoundDone = false;
    TRound LastRound = TRound::Stepped;
    std::function<TRound()> Round;
  };
  void Run();

  TPost Post;
  TPace Pace;
  std::shared_ptr<TShared> Shared;
  std::thread Worker;
};

}  // namespace nocturne
