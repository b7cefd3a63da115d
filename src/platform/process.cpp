#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>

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

bool MakePipe(TFd& readEnd, TFd& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd = TFd(fds[0]);
  writeEnd = TFd(fds[1]);
  return true;
}

class TChildProcess final : public IChildProcess {
 public:
  TChildProcess(pid_t pid, TFd pidfd) : ChildPid(pid), PidFd(std::move(pidfd)) {}
  ~TChildProcess() override {
    if (Reaped) return;
    ::kill(ChildPid, SIGKILL);
    while (::waitpid(ChildPid, nullptr, 0) < 0 && errno == EINTR) {
    }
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
    // Not yet reaped, so the pid is still ours even when the child has ended.
    if (!Reaped) ::kill(ChildPid, SIGKILL);
  }

  int Pid() const override { return ChildPid; }
  int ExitCode() const override { return Code; }

 private:
  bool TryReap() {
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(ChildPid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == ChildPid || (r < 0 && errno == ECHILD)) {
      if (r == ChildPid && WIFEXITED(status)) Code = WEXITSTATUS(status);
      Reaped = true;
      PidFd.Reset();
    }
    return Reaped;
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

[[noreturn]] void ChildFail(int errorFd) {
  int e = errno;
  [[maybe_unused]] ssize_t n = ::write(errorFd, &e, sizeof e);
  ::_exit(127);
}

// Runs in the child between fork and exec.
[[noreturn]] void ExecChild(const TExecPlan& plan, pid_t parent, int errorFd, int outputFd) {
  // Dies with the saver, also when the saver crashes. The parent may have died
  // before prctl took effect: then we have been re-parented already.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) ChildFail(errorFd);
  if (::getppid() != parent) ::_exit(0);

  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD}) ::signal(sig, SIG_DFL);

  if (!plan.WorkingDir.empty() && ::chdir(plan.WorkingDir.c_str()) != 0) ChildFail(errorFd);
  int devNull = ::open("/dev/null", O_RDWR);
  if (devNull < 0) ChildFail(errorFd);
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
  ChildFail(errorFd);
}

std::unique_ptr<TChildProcess> Spawn(const TChildCommand& command, int outputFd) {
  TExecPlan plan(command);
  TFd errorRead, errorWrite;
  if (!MakePipe(errorRead, errorWrite)) return nullptr;

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return nullptr;
  if (pid == 0) ExecChild(plan, parent, errorWrite.Get(), outputFd);

  errorWrite.Reset();
  TFd pidfd(int(::syscall(SYS_pidfd_open, pid, 0)));
  auto child = std::make_unique<TChildProcess>(pid, std::move(pidfd));

  // EOF means exec succeeded; an errno means it did not.
  int childErrno = 0;
  ssize_t n;
  do {
    n = ::read(errorRead.Get(), &childErrno, sizeof childErrno);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    child->WaitForExit(-1);  // it is exiting already; reap it
    return nullptr;
  }
  return child;
}

}  // namespace

std::unique_ptr<IChildProcess> TProcessLauncher::Start(const TChildCommand& command) {
  return Spawn(command, -1);
}

std::optional<std::string> TProcessLauncher::RunForOutput(const TChildCommand& command,
                                                          int64_t timeoutMs) {
  constexpr size_t kMaxOutput = 4 << 20;  // a usage text is a few kilobytes
  TFd outRead, outWrite;
  if (!MakePipe(outRead, outWrite)) return std::nullopt;
  auto child = Spawn(command, outWrite.Get());
  outWrite.Reset();
  if (!child) return std::nullopt;

  std::string output;
  const int64_t deadline = MonotonicMs() + timeoutMs;
  char buffer[16384];
  for (;;) {
    const int64_t left = deadline - MonotonicMs();
    if (left <= 0) return std::nullopt;  // the child is killed and reaped with its owner
    pollfd p{outRead.Get(), POLLIN, 0};
    int r = ::poll(&p, 1, int(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) continue;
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
