#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>

namespace nocturne {

namespace {

int64_t MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One descriptor, one owner.
class TFd {
 public:
  TFd() = default;
  explicit TFd(int fd) : Fd(fd) {}
  TFd(TFd&& other) noexcept : Fd(other.Release()) {}
  TFd& operator=(TFd&& other) noexcept {
    if (this != &other) {
      Reset();
      Fd = other.Release();
    }
    return *this;
  }
  ~TFd() { Reset(); }
  int Get() const { return Fd; }
  int Release() {
    int fd = Fd;
    Fd = -1;
    return fd;
  }
  void Reset() {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
  }

 private:
  int Fd = -1;
};

// The process groups of the children not yet reaped, in plain slots so a
// signal handler can walk them. A saver has one emulator and now and then a
// probe; the slots are many more than it ever needs at once.
constexpr int kGroupSlots = 64;
std::atomic<pid_t> LiveGroups[kGroupSlots];

void RememberGroup(pid_t group) {
  for (auto& slot : LiveGroups) {
    pid_t empty = 0;
    if (slot.compare_exchange_strong(empty, group)) return;
  }
}

void ForgetGroup(pid_t group) {
  for (auto& slot : LiveGroups) {
    pid_t expected = group;
    if (slot.compare_exchange_strong(expected, 0)) return;
  }
}

// SIGKILL to the whole group; to the child alone should it have no group of
// its own (its setpgid failed).
void KillGroup(pid_t leader) {
  if (::kill(-leader, SIGKILL) != 0) ::kill(leader, SIGKILL);
}

// A saver that dies takes the process groups of its children with it. The
// direct children would die anyway (PR_SET_PDEATHSIG); what they started
// would not.
constexpr int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
struct sigaction PreviousFatal[std::size(kFatalSignals)];
std::terminate_handler PreviousTerminate = nullptr;

void OnFatalSignal(int sig) {
  EndAllChildGroups();
  // Hand the signal on to whoever handled it before (the default: end with a core).
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) ::sigaction(sig, &PreviousFatal[i], nullptr);
  ::raise(sig);
}

void OnTerminate() {
  EndAllChildGroups();
  if (PreviousTerminate) PreviousTerminate();
  std::abort();
}

void GuardChildGroupsAtExit() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action = {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
      ::sigaction(kFatalSignals[i], &action, &PreviousFatal[i]);
    PreviousTerminate = std::set_terminate(OnTerminate);
    std::atexit([] { EndAllChildGroups(); });
  });
}

bool MakePipe(TFd& readEnd, TFd& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd = TFd(fds[0]);
  writeEnd = TFd(fds[1]);
  return true;
}

class TChildProcess final : public IChildProcess {
 public:
  TChildProcess(pid_t pid, TFd pidfd) : ChildPid(pid), PidFd(std::move(pidfd)) { RememberGroup(pid); }
  ~TChildProcess() override {
    if (Reaped) return;
    KillGroup(ChildPid);
    while (::waitpid(ChildPid, nullptr, 0) < 0 && errno == EINTR) {
    }
    ForgetGroup(ChildPid);
  }

  bool WaitForExit(int64_t timeoutMs) override {
    if (Reaped) return true;
    const int64_t deadline = MonotonicMs() + (timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      if (TryReap()) return true;
      const int64_t left = deadline - MonotonicMs();
      if (left <= 0) return false;
      // Without a pidfd (an old kernel) look again every few milliseconds.
      pollfd p{PidFd.Get(), POLLIN, 0};
      ::poll(&p, 1, int(PidFd.Get() >= 0 ? left : std::min<int64_t>(left, 5)));
    }
  }

  void Terminate() override {
    // Not yet reaped, so the pid, and with it the group's id, is still ours
    // even when the child has ended.
    if (!Reaped) KillGroup(ChildPid);
  }

  int Pid() const override { return ChildPid; }
  int ExitCode() const override { return Code; }
  // Readable once the child has ended; -1 without a pidfd or after the reap.
  int ExitFd() const { return PidFd.Get(); }

 private:
  bool TryReap() {
    // Look without reaping first: while the ended leader is not reaped its
    // group's id cannot be reused, so what it left running in the group can
    // be killed safely before the reap.
    siginfo_t info = {};
    int r;
    do {
      r = ::waitid(P_PID, id_t(ChildPid), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (r < 0 && errno == EINTR);
    if (r == 0 && info.si_pid != ChildPid) return false;
    if (r == 0) KillGroup(ChildPid);

    int status = 0;
    pid_t reaped;
    do {
      reaped = ::waitpid(ChildPid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == ChildPid && WIFEXITED(status)) Code = WEXITSTATUS(status);
    Reaped = true;
    PidFd.Reset();
    ForgetGroup(ChildPid);
    return true;
  }

  pid_t ChildPid;
  TFd PidFd;
  bool Reaped = false;
  int Code = -1;
};

// Everything the child needs, prepared before fork: after fork only
// async-signal-safe calls are allowed (the saver has Qt threads).
struct TExecPlan {
  std::string Path;
  std::vector<std::string> Args;
  std::vector<char*> Argv;
  std::string WorkingDir;

  explicit TExecPlan(const TChildCommand& command) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The child changes folder before exec, so a relative path is made absolute first.
    fs::path exe(command.Executable);
    Path = exe.is_absolute() ? command.Executable : fs::absolute(exe, ec).string();
    if (ec) Path = command.Executable;
    Args.push_back(Path);
    Args.insert(Args.end(), command.Arguments.begin(), command.Arguments.end());
    for (auto& a : Args) Argv.push_back(a.data());
    Argv.push_back(nullptr);
    WorkingDir = command.WorkingDir;
  }
};

// What the child was doing when its start failed, told to the parent with errno.
enum class TStartStep : int { SetUp, EnterFolder, Exec };

struct TStartError {
  TStartStep Step;
  int Errno;
};

[[noreturn]] void ChildFail(int errorFd, TStartStep step) {
  const TStartError e{step, errno};
  [[maybe_unused]] ssize_t n = ::write(errorFd, &e, sizeof e);
  ::_exit(127);
}

std::string StartFailureText(const TExecPlan& plan, const TStartError& e) {
  const std::string reason = std::strerror(e.Errno);
  switch (e.Step) {
    case TStartStep::EnterFolder:
      return "cannot enter folder " + plan.WorkingDir + ": " + reason;
    case TStartStep::Exec:
      return "cannot start " + plan.Path + ": " + reason;
    case TStartStep::SetUp:
      break;
  }
  return "cannot prepare the start of " + plan.Path + ": " + reason;
}

// Runs in the child between fork and exec.
[[noreturn]] void ExecChild(const TExecPlan& plan, pid_t parent, int errorFd, int outputFd) {
  // Dies with the saver, also when the saver crashes. The parent may have died
  // before prctl took effect: then we have been re-parented already.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) ChildFail(errorFd, TStartStep::SetUp);
  if (::getppid() != parent) ::_exit(0);
  // A group of its own, so the child and everything it starts end together.
  if (::setpgid(0, 0) != 0) ChildFail(errorFd, TStartStep::SetUp);

  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
    ::signal(sig, SIG_DFL);

  if (!plan.WorkingDir.empty() && ::chdir(plan.WorkingDir.c_str()) != 0) ChildFail(errorFd, TStartStep::EnterFolder);
  int devNull = ::open("/dev/null", O_RDWR);
  if (devNull < 0) ChildFail(errorFd, TStartStep::SetUp);
  ::dup2(devNull, STDIN_FILENO);
  if (outputFd >= 0) {
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(outputFd, STDERR_FILENO);
  }
  // Descriptors 3 and up stay with the saver; the error pipe closes on exec too.
  if (::close_range(3, ~0u, CLOSE_RANGE_CLOEXEC) != 0)
    for (int fd = 3; fd < 65536; ++fd)
      if (fd != errorFd) ::close(fd);
  ::execv(plan.Path.c_str(), plan.Argv.data());
  ChildFail(errorFd, TStartStep::Exec);
}

std::unique_ptr<TChildProcess> Spawn(const TChildCommand& command, int outputFd, std::string* failure) {
  GuardChildGroupsAtExit();
  TExecPlan plan(command);
  auto fail = [&](const TStartError& e) -> std::unique_ptr<TChildProcess> {
    if (failure) *failure = StartFailureText(plan, e);
    return nullptr;
  };
  TFd errorRead, errorWrite;
  if (!MakePipe(errorRead, errorWrite)) return fail({TStartStep::SetUp, errno});

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return fail({TStartStep::SetUp, errno});
  if (pid == 0) ExecChild(plan, parent, errorWrite.Get(), outputFd);

  errorWrite.Reset();
  // Also here, so the group exists before the parent can signal it.
  ::setpgid(pid, pid);
  TFd pidfd(int(::syscall(SYS_pidfd_open, pid, 0)));
  auto child = std::make_unique<TChildProcess>(pid, std::move(pidfd));

  // EOF means exec succeeded; an errno means it did not.
  TStartError childError{};
  ssize_t n;
  do {
    n = ::read(errorRead.Get(), &childError, sizeof childError);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    child->WaitForExit(-1);  // it is exiting already; reap it
    return fail(childError);
  }
  return child;
}

}  // namespace

void EndAllChildGroups() noexcept {
  for (auto& slot : LiveGroups) {
    const pid_t group = slot.load();
    if (group > 0) ::kill(-group, SIGKILL);
  }
}

std::unique_ptr<IChildProcess> TProcessLauncher::Start(const TChildCommand& command,
                                                      std::string* failure) {
  return Spawn(command, -1, failure);
}

std::optional<std::string> TProcessLauncher::RunForOutput(const TChildCommand& command,
                                                          int64_t timeoutMs) {
  constexpr size_t kMaxOutput = 4 << 20;  // a usage text is a few kilobytes
  TFd outRead, outWrite;
  if (!MakePipe(outRead, outWrite)) return std::nullopt;
  auto child = Spawn(command, outWrite.Get(), nullptr);
  outWrite.Reset();
  if (!child) return std::nullopt;

  std::string output;
  const int64_t deadline = MonotonicMs() + timeoutMs;
  char buffer[16384];
  for (;;) {
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0) return std::nullopt;  // the child is killed and reaped with its owner
    // The child's end counts too: what it started in the background may hold
    // the pipe open, and reaping the child ends its group.
    pollfd p[2] = {{outRead.Get(), POLLIN, 0}, {child->ExitFd(), POLLIN, 0}};
    const bool watchExit = p[1].fd >= 0;
    int r = ::poll(p, watchExit ? 2 : 1, int(watchExit ? left : std::min<int64_t>(left, 5)));
    if (r < 0 && errno == EINTR) continue;
    if (!watchExit || (p[1].revents & POLLIN)) child->WaitForExit(0);
    if (r <= 0 || !(p[0].revents & (POLLIN | POLLHUP))) continue;
    ssize_t n = ::read(outRead.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // every writer has closed: the child is done writing
    if (output.size() < kMaxOutput) output.append(buffer, size_t(n));
  }
  const int64_t left = deadline - MonotonicMs();
  if (!child->WaitForExit(left > 0 ? left : 0)) return std::nullopt;
  return output;
}

}  // namespace nocturne
