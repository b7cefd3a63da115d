// The sprite's pacing thread against a hand-pumped stand-in for the window
// thread: the test thread plays the window thread and decides when a
// handed-over round runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "ui/sprite_thread.h"

namespace nocturne {
namespace {

using namespace std::chrono_literals;

class TWindowQueue {
 public:
  TSpriteThread::TPost Post() {
    return [this](std::function<void()> fn) {
      {
        std::lock_guard lock(Mutex);
        Queue.push_back(std::move(fn));
        MaxQueued = std::max(MaxQueued, Queue.size());
      }
      Arrived.notify_all();
    };
  }
  // The next handed-over round; the deadline only keeps a broken build from hanging.
  std::optional<std::function<void()>> Next() {
    std::unique_lock lock(Mutex);
    if (!Arrived.wait_for(lock, 10s, [&] { return !Queue.empty(); })) return std::nullopt;
    auto fn = std::move(Queue.front());
    Queue.pop_front();
    return fn;
  }
  size_t MaxQueued = 0;

 private:
  std::mutex Mutex;
  std::condition_variable Arrived;
  std::deque<std::function<void()>> Queue;
};

constexpr TSpriteThread::TPace FastPace{1ms, 1ms};

TEST(SpriteThread, HandsOneRoundAtATimeToTheWindowThread) {
  TWindowQueue window;
  const auto windowThread = std::this_thread::get_id();
  int rounds = 0;
  bool allOnWindowThread = true;
  TSpriteThread thread(window.Post(), [&] {
    ++rounds;
    allOnWindowThread &= std::this_thread::get_id() == windowThread;
    return TSpriteThread::TRound::Stepped;
  }, FastPace);
  for (int i = 0; i < 20; ++i) {
    auto round = window.Next();
    ASSERT_TRUE(round);
    (*round)();
  }
  EXPECT_EQ(rounds, 20);
  EXPECT_TRUE(allOnWindowThread);
  EXPECT_EQ(window.MaxQueued, 1u) << "the next round waits until the last one has run";
}

TEST(SpriteThread, KeepsAskingWhilePausedAndGoesOnAfterwards) {
  TWindowQueue window;
  int asked = 0;
  TSpriteThread thread(window.Post(), [&] {
    ++asked;
    return asked <= 3 ? TSpriteThread::TRound::Paused : TSpriteThread::TRound::Stepped;
  }, FastPace);
  for (int i = 0; i < 6; ++i) {
    auto round = window.Next();
    ASSERT_TRUE(round);
    (*round)();
  }
  EXPECT_EQ(asked, 6);
}

// The window thread stops the thread while a round is still queued for it
// (or while the worker sleeps); the stop must not wait for that round, and
// the round must do nothing when it finally runs.
TEST(SpriteThread, StopEndsTheThreadAtOnceAndLeftoverRoundsDoNothing) {
  for (bool runOneFirst : {false, true}) {
    SCOPED_TRACE(runOneFirst);
    TWindowQueue window;
    std::atomic<int> rounds = 0;
    std::optional<std::function<void()>> leftover;
    {
      TSpriteThread thread(window.Post(), [&] {
        ++rounds;
        return TSpriteThread::TRound::Stepped;
      }, TSpriteThread::TPace{1h, 1h});
      if (runOneFirst) {
        auto round = window.Next();
        ASSERT_TRUE(round);
        (*round)();  // the worker now sleeps for an hour unless the stop wakes it
      } else {
        leftover = window.Next();
        ASSERT_TRUE(leftover);
      }
      thread.RequestStop();
    }  // joins
    const int before = rounds;
    if (leftover) (*leftover)();
    EXPECT_EQ(rounds, before);
  }
}

}  // namespace
}  // namespace nocturne
