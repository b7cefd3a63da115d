#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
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
#include <optional>

#include "platform/process_record.h"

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

// A saver that dies takes the process groups of its children with it at
// once; the keepers would do it a moment later anyway.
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

// The saver's line to a keeper: a socket pair rather than a pipe, so a word
// to a keeper that has ended already costs no SIGPIPE (MSG_NOSIGNAL).
bool MakeControlPair(TFd& keeperEnd, TFd& saverEnd) {
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0) return false;
  keeperEnd = TFd(fds[0]);
  saverEnd = TFd(fds[1]);
  return true;
}

int PidFdOpen(pid_t pid) { return int(::syscall(SYS_pidfd_open, pid, 0)); }

// How much of the child's output the saver keeps to read (an "unknown option" line).
constexpr off_t kCaptureBytes = 64 * 1024;

// What the keeper tells the saver through the start pipe: the child's pid
// first, then, should the start fail, what failed.
enum class TStartStep : int32_t { SetUp, EnterFolder, Exec };

struct TStartRecord {
  int32_t IsError;  // 0: Value is the child's pid; 1: Step failed with errno Value
  TStartStep Step;
  int32_t Value;
};

void SendRecord(int fd, const TStartRecord& record) {
  [[maybe_unused]] ssize_t n = ::write(fd, &record, sizeof record);  // below PIPE_BUF: never torn
}

[[noreturn]] void ChildFail(int errorFd, TStartStep step) {
  SendRecord(errorFd, {1, step, errno});
  ::_exit(127);
}

// Everything the child needs, prepared before fork: after fork only
// async-signal-safe calls are allowed (the saver has Qt threads).
struct TExecPlan {
  std::string Path;
  std::vector<std::string> Args;
  std::vector<char*> Argv;
  std::string WorkingDir;
  std::vector<std::string> Env;
  std::vector<char*> Envp;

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
    // The caller's environment with the command's entries in place of the same names.
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    for (char** e = environ; e && *e; ++e) {
      const std::string entry = *e;
      const bool replaced = std::any_of(command.Environment.begin(), command.Environment.end(),
                                        [&](const std::string& own) { return nameOf(own) == nameOf(entry); });
      if (!replaced) Env.push_back(entry);
    }
    Env.insert(Env.end(), command.Environment.begin(), command.Environment.end());
    for (auto& e : Env) Envp.push_back(e.data());
    Envp.push_back(nullptr);
  }
};

std::string StartFailureText(const TExecPlan& plan, TStartStep step, int error) {
  const std::string reason = std::strerror(error);
  switch (step) {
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
  // Dies with its keeper. The keeper may have died before prctl took effect:
  // then we have been re-parented already.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) ChildFail(errorFd, TStartStep::SetUp);
  if (::getppid() != parent) ::_exit(0);
  // A group of its own, so the child and everything it starts end together.
  if (::setpgid(0, 0) != 0) ChildFail(errorFd, TStartStep::SetUp);

  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
    ::signal(sig, SIG_DFL);

  if (!plan.WorkingDir.empty() && ::chdir(plan.WorkingDir.c_str()) != 0) ChildFail(errorFd, TStartStep::EnterFolder);
  int devNull = ::open("/dev/null", O_RDWR);
  if (devNull < 0) ChildFail(errorFd, TStartStep::SetUp);
  ::dup2(devNull, STDIN_FILENO);
  if (outputFd >= 0) {
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(outputFd, STDERR_FILENO);
  }
  // Descriptors 3 and up stay with the saver; the start pipe closes on exec too.
  if (::close_range(3, ~0u, CLOSE_RANGE_CLOEXEC) != 0)
    for (int fd = 3; fd < 65536; ++fd)
      if (fd != errorFd) ::close(fd);
  ::execve(plan.Path.c_str(), plan.Argv.data(), plan.Envp.data());
  ChildFail(errorFd, TStartStep::Exec);
}

// Closes every descriptor from 3 up but those in keep (a few, any order).
void CloseAllBut(int (&keep)[4]) {
  std::sort(std::begin(keep), std::end(keep));
  unsigned next = 3;
  for (int fd : keep) {
    if (fd < int(next)) continue;
    if (unsigned(fd) > next) ::close_range(next, unsigned(fd) - 1, 0);
    next = unsigned(fd) + 1;
  }
  ::close_range(next, ~0u, 0);
}

struct TKeeperPlan {
  const TExecPlan& Exec;
  int StartFd;    // the start pipe to the saver
  int ControlFd;  // readable (a byte, or the saver's end) when the group is to end
  int OutputFd;   // where the child writes, or -1: through the keeper
  int CaptureFd;  // keeps the first output for the saver, or -1
};

// Hands the child's output on to standard error and keeps its start.
void Relay(int relayFd, int captureFd, off_t& captured, bool& open) {
  char buffer[4096];
  const ssize_t n = ::read(relayFd, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return;
  if (n <= 0) {
    open = false;
    return;
  }
  [[maybe_unused]] ssize_t w = ::write(STDERR_FILENO, buffer, size_t(n));
  if (captureFd >= 0 && captured < kCaptureBytes) {
    const size_t take = size_t(std::min<off_t>(n, kCaptureBytes - captured));
    if (::pwrite(captureFd, buffer, take, captured) == ssize_t(take)) captured += off_t(take);
  }
}

// The keeper: a fork of the saver that never execs, so only async-signal-safe
// calls from here on. It starts the child, then waits for whichever comes
// first: the child's end, or the control socket (the saver asks, or the saver
// is gone and its end of the socket with it). Either way the whole group
// ends; the keeper ends as the child did.
[[noreturn]] void RunKeeper(const TKeeperPlan& plan) {
  ::prctl(PR_SET_NAME, "nocturne-keep", 0, 0, 0);
  // A signal to the saver's whole group must not end the keeper before its job is done.
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(sig, SIG_IGN);
  for (int sig : {SIGCHLD, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  int keep[4] = {plan.StartFd, plan.ControlFd, plan.OutputFd, plan.CaptureFd};
  CloseAllBut(keep);

  int relay[2] = {-1, -1};
  int outputFd = plan.OutputFd;
  if (outputFd < 0 && ::pipe2(relay, O_CLOEXEC) == 0) outputFd = relay[1];

  const pid_t keeper = ::getpid();
  const pid_t child = ::fork();
  if (child < 0) {
    SendRecord(plan.StartFd, {1, TStartStep::SetUp, errno});
    ::_exit(127);
  }
  if (child == 0) ExecChild(plan.Exec, keeper, plan.StartFd, outputFd);

  ::setpgid(child, child);  // also here, so the group exists before anyone signals it
  SendRecord(plan.StartFd, {0, TStartStep::SetUp, child});
  ::close(plan.StartFd);
  if (plan.OutputFd >= 0) ::close(plan.OutputFd);
  if (relay[1] >= 0) ::close(relay[1]);

  const int childFd = PidFdOpen(child);
  bool controlWatched = true, relayOpen = relay[0] >= 0;
  off_t captured = 0;
  int status = 0;
  for (;;) {
    pollfd p[3] = {{controlWatched ? plan.ControlFd : -1, POLLIN, 0},
                   {childFd, POLLIN, 0},
                   {relayOpen ? relay[0] : -1, POLLIN, 0}};
    // Without a pidfd (an old kernel) look at the child every few milliseconds.
    const int r = ::poll(p, 3, childFd >= 0 ? -1 : 20);
    if (r < 0 && errno != EINTR) break;
    if (r > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      KillGroup(child);
      controlWatched = false;
    }
    if (r > 0 && (p[2].revents & (POLLIN | POLLHUP | POLLERR))) Relay(relay[0], plan.CaptureFd, captured, relayOpen);
    // Look without reaping first: while the ended child is not reaped its
    // group's id cannot be reused, so the rest of the group is ended safely.
    siginfo_t info = {};
    if (::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child) {
      KillGroup(child);
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
  }
  // What the group wrote last; its writers are gone, so the end comes soon.
  while (relayOpen) {
    pollfd p{relay[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) break;
    Relay(relay[0], plan.CaptureFd, captured, relayOpen);
  }
  if (WIFSIGNALED(status)) {
    // End as the child did, without a core file of the keeper's own.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::signal(WTERMSIG(status), SIG_DFL);
    ::kill(keeper, WTERMSIG(status));
  }
  ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

class TChildProcess final : public IChildProcess {
 public:
  TChildProcess(pid_t keeper, TFd keeperFd, TFd control, TFd capture)
      : KeeperPid(keeper), KeeperFd(std::move(keeperFd)), Control(std::move(control)), Capture(std::move(capture)) {}
  ~TChildProcess() override {
    if (Reaped) return;
    Terminate();
    while (::waitpid(KeeperPid, nullptr, 0) < 0 && errno == EINTR) {
    }
    Forget();
  }

  // Called once the keeper has told the child's pid.
  void SetGroup(pid_t group) {
    Group = group;
    RememberGroup(group);
    Record = NoteChildGroup(group);
  }

  bool WaitForExit(int64_t timeoutMs) override {
    if (Reaped) return true;
    const int64_t deadline = MonotonicMs() + (timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      if (TryReap()) return true;
      const int64_t left = deadline - MonotonicMs();
      if (left <= 0) return false;
      // Without a pidfd (an old kernel) look again every few milliseconds.
      pollfd p{KeeperFd.Get(), POLLIN, 0};
      ::poll(&p, 1, int(KeeperFd.Get() >= 0 ? left : std::min<int64_t>(left, 5)));
    }
  }

  void Terminate() override {
    // The keeper ends the group: it alone knows whether the child is reaped,
    // and so whether the group's id is still the child's.
    if (!Reaped && Control.Get() >= 0) [[maybe_unused]] ssize_t n = ::send(Control.Get(), "x", 1, MSG_NOSIGNAL);
  }

  int Pid() const override { return Group; }
  int ExitCode() const override { return Code; }
  std::string OutputStart() const override {
    std::string text;
    if (Capture.Get() < 0) return text;
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(Capture.Get(), buffer, sizeof buffer, at);
      if (n <= 0) break;
      text.append(buffer, size_t(n));
      at += n;
    }
    return text;
  }
  // Readable once the child and its keeper have ended; -1 without a pidfd or after the reap.
  int ExitFd() const { return KeeperFd.Get(); }

 private:
  bool TryReap() {
    int status = 0;
    pid_t reaped;
    do {
      reaped = ::waitpid(KeeperPid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0) return false;
    if (reaped == KeeperPid && WIFEXITED(status)) Code = WEXITSTATUS(status);
    Reaped = true;
    KeeperFd.Reset();
    Forget();
    return true;
  }

  void Forget() {
    if (Group > 0) ForgetGroup(Group);
    ForgetChildGroup(Record);
    Record.clear();
  }

  pid_t KeeperPid;
  pid_t Group = 0;
  TFd KeeperFd;
  TFd Control;  // the saver's end; the keeper ends the group when it is written or closed
  TFd Capture;
  std::string Record;
  bool Reaped = false;
  int Code = -1;
};

std::unique_ptr<TChildProcess> Spawn(const TChildCommand& command, int outputFd, std::string* failure) {
  GuardChildGroupsAtExit();
  TExecPlan plan(command);
  auto fail = [&](TStartStep step, int error) -> std::unique_ptr<TChildProcess> {
    if (failure) *failure = StartFailureText(plan, step, error);
    return nullptr;
  };
  TFd startRead, startWrite, controlRead, controlWrite, capture;
  if (!MakePipe(startRead, startWrite) || !MakeControlPair(controlRead, controlWrite))
    return fail(TStartStep::SetUp, errno);
  if (outputFd < 0) capture = TFd(::memfd_create("nocturne-output", MFD_CLOEXEC));

  const pid_t keeper = ::fork();
  if (keeper < 0) return fail(TStartStep::SetUp, errno);
  if (keeper == 0) RunKeeper({plan, startWrite.Get(), controlRead.Get(), outputFd, capture.Get()});

  startWrite.Reset();
  controlRead.Reset();
  auto child = std::make_unique<TChildProcess>(keeper, TFd(PidFdOpen(keeper)), std::move(controlWrite),
                                               std::move(capture));
  // The child's pid, then an error or the end of the pipe (the child has exec'd).
  TStartRecord record{};
  std::optional<TStartRecord> error;
  for (;;) {
    const ssize_t n = ::read(startRead.Get(), &record, sizeof record);
    if (n < 0 && errno == EINTR) continue;
    if (n != ssize_t(sizeof record)) break;
    if (record.IsError)
      error = record;
    else
      child->SetGroup(pid_t(record.Value));
  }
  // The child is exiting already; its owner's end reaps it with its keeper.
  if (error) return fail(error->Step, error->Value);
  if (child->Pid() == 0) return fail(TStartStep::SetUp, EIO);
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
                                                          int64_t timeoutMs, int64_t quietMs) {
  constexpr size_t kMaxOutput = 4 << 20;  // a usage text is a few kilobytes
  TFd outRead, outWrite;
  if (!MakePipe(outRead, outWrite)) return std::nullopt;
  auto child = Spawn(command, outWrite.Get(), nullptr);
  outWrite.Reset();
  if (!child) return std::nullopt;

  std::string output;
  const int64_t deadline = MonotonicMs() + timeoutMs;
  int64_t lastOutput = 0;
  char buffer[16384];
  for (;;) {
    const int64_t now = MonotonicMs();
    const int64_t left = deadline - now;
    if (left <= 0) return std::nullopt;  // the child's group ends with its owner
    // An answer followed by silence is whole, although a background child
    // keeps the wrapper waiting; the owner's end ends the group.
    if (quietMs > 0 && !output.empty() && now - lastOutput >= quietMs) return output;
    const int64_t wait = quietMs > 0 && !output.empty() ? std::min(left, lastOutput + quietMs - now) : left;
    // The child's end counts too: what it started in the background may hold
    // the pipe open, and reaping the child ends its group.
    pollfd p[2] = {{outRead.Get(), POLLIN, 0}, {child->ExitFd(), POLLIN, 0}};
    const bool watchExit = p[1].fd >= 0;
    int r = ::poll(p, watchExit ? 2 : 1, int(watchExit ? wait : std::min<int64_t>(wait, 5)));
    if (r < 0 && errno == EINTR) continue;
    if (!watchExit || (p[1].revents & POLLIN)) child->WaitForExit(0);
    if (r <= 0 || !(p[0].revents & (POLLIN | POLLHUP))) continue;
    ssize_t n = ::read(outRead.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // every writer has closed: the child is done writing
    if (output.size() < kMaxOutput) output.append(buffer, size_t(n));
    lastOutput = MonotonicMs();
  }
  const int64_t left = deadline - MonotonicMs();
  if (!child->WaitForExit(left > 0 ? left : 0)) return std::nullopt;
  return output;
}

}  // namespace nocturne
