// Termination signals reach the saver as a call on its event loop.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/child_group_fixture.h"
#include "platform/desktop/termination.h"

namespace nocturne {
namespace {

// Processes events until done() or a generous limit.
bool PumpUntil(const std::function<bool()>& done) {
  // The timer is started once; each round waits at most 50 ms for an event, so a done() that never
  // turns true gives false after about ten seconds.
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  return done();
}

class TerminationSignals : public ::testing::Test {
 protected:
  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  // app reads argc and argv when built, so those members must be declared before it, as they are.
  QCoreApplication app{argc, argv};
};

TEST_F(TerminationSignals, EachSignalEndsOnTheEventLoop) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    int calls = 0;
    // A handler is made and dropped for each signal, so later rounds also show that a new one
    // works after the last was gone.
    TTerminationSignals handler([&] { ++calls; });
    ASSERT_EQ(raise(sig), 0);
    // raise returns only after the handler ran, so calls must still be zero here.
    EXPECT_EQ(calls, 0) << "not inside the signal handler";
    EXPECT_TRUE(PumpUntil([&] { return calls == 1; }));
  }
}

TEST_F(TerminationSignals, SecondSignalEndsAtOnceAndHandlersAreRestored) {
  // The block runs in a forked child, so the second SIGTERM ends only that child.
  EXPECT_EXIT(
      {
        TTerminationSignals handler([] {});
        raise(SIGTERM);
        raise(SIGTERM);
        _exit(0);
      },
      testing::KilledBySignal(SIGTERM), "");

  struct sigaction before = {};
  sigaction(SIGHUP, nullptr, &before);
  { TTerminationSignals handler([] {}); }
  struct sigaction after = {};
  sigaction(SIGHUP, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(TerminationSignals, SecondSignalAlsoEndsWhatTheEmulatorStarted) {
  test::TWrapper wrapper;
  EXPECT_EXIT(
      {
        TTerminationSignals handler([] {});
        TProcessLauncher launcher;
        auto child = launcher.Start(wrapper.Command("hang"));
        if (!child || !wrapper.Ready()) _exit(3);
        raise(SIGTERM);
        raise(SIGTERM);
        _exit(0);
      },
      testing::KilledBySignal(SIGTERM), "");
  // Checked after the child died, so its wrapper's processes must also be gone.
  EXPECT_EQ(test::LeftAfterAWhile(wrapper.PidFile), std::vector<pid_t>{});
}

}  // namespace
}  // namespace nocturne
