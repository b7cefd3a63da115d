/*
 * Launches a nested X server parented to a given window and guarded by a fresh random cookie.
 * Start writes the cookie file into a private temporary folder and picks a display number with no
 * lock file or socket. It starts the server on that number and polls its Unix socket until it
 * connects, retrying on a higher number if the server exits early. The destructor terminates the
 * server and deletes the folder.
 */
#include "platform/nested_x_server.h"

#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

namespace nocturne {

namespace fs = std::filesystem;

namespace {

// The local socket path for a display number: 20 gives /tmp/.X11-unix/X20.
std::string SocketPath(int display) { return "/tmp/.X11-unix/X" + std::to_string(display); }

// A successful connect, closed right away, counts as the server being ready; a stale socket file
// with no listener fails the connect.
bool TakesConnections(int display) {
  const std::string path = SocketPath(display);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Each field is preceded by a two-byte big-endian length: a 300-byte field gets bytes 1 and 44.
void AppendCounted(std::string& out, const std::string& field) {
  out += char((field.size() >> 8) & 0xFF);
  out += char(field.size() & 0xFF);
  out += field;
}

std::string RandomCookie() {
  std::string cookie(16, '\0');
  size_t got = 0;
  // getrandom may deliver fewer bytes than asked, so it is called until all 16 are filled or it
  // fails.
  while (got < cookie.size()) {
    const ssize_t n = ::getrandom(cookie.data() + got, cookie.size() - got, 0);
    if (n <= 0) break;
    got += size_t(n);
  }
  return cookie;
}

// A folder only this user can enter, for the authorisation file.
std::string MakePrivateTempFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  // XDG_RUNTIME_DIR is used only when set, non-empty and an existing folder; otherwise the system
  // temporary folder is used.
  const fs::path base = runtime && *runtime && fs::is_directory(runtime, ec) ? fs::path(runtime) : fs::temp_directory_path();
  std::string pattern = (base / "nocturnesaver-xauth-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why pattern is passed as writable data and then
  // returned.
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;  // mkdtemp makes it 0700
}

// The authorisation file's bytes for one MIT-MAGIC-COOKIE-1 that holds for
// every display number of this host (family "wild"), as libXau reads them.
std::string AuthorityEntry(const std::string& cookie) {
  std::string entry;
  entry += char(0xFF);  // FamilyWild: any address; an empty number: any display
  entry += char(0xFF);
  AppendCounted(entry, "");
  AppendCounted(entry, "");
  AppendCounted(entry, "MIT-MAGIC-COOKIE-1");
  AppendCounted(entry, cookie);
  return entry;
}

// The first display number from `first` on that no server holds (no lock
// file, no socket).
int FreeDisplayNumber(int first) {
  std::error_code ec;
  // At most 1000 numbers are tried, so a search starting at 20 ends at 1019 and returns -1.
  for (int n = first; n < first + 1000; ++n)
    if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock", ec) && !fs::exists(SocketPath(n), ec)) return n;
  return -1;
}

}  // namespace

std::optional<std::string> FindNestedServerProgram() {
  for (const char* candidate : {"/usr/bin/Xephyr", "/usr/local/bin/Xephyr"})
    if (::access(candidate, X_OK) == 0) return std::string(candidate);
  return std::nullopt;
}

std::unique_ptr<TNestedXServer> TNestedXServer::Start(IProcessLauncher& launcher, const std::string& program,
                                                      unsigned long window, int width, int height,
                                                      std::string* failure, int64_t readyMs) {
  const auto fail = [failure](const std::string& why) {
    if (failure) *failure = why;
    return nullptr;
  };
  std::unique_ptr<TNestedXServer> server(new TNestedXServer);
  server->Folder = MakePrivateTempFolder();
  if (server->Folder.empty()) return fail("no private folder for the nested server's cookie");
  server->Authority = server->Folder + "/Xauthority";
  {
    const std::string cookie = RandomCookie();
    if (cookie.size() != 16) return fail("no random cookie for the nested server");
    std::ofstream out(server->Authority, std::ios::binary | std::ios::trunc);
    out << AuthorityEntry(cookie);
    if (!out.flush()) return fail("cannot write " + server->Authority);
  }
  ::chmod(server->Authority.c_str(), 0600);

  // Another server may take a number between our look and its start: try the next.
  for (int attempt = 0, first = 20; attempt < 5; ++attempt) {
    const int display = FreeDisplayNumber(first);
    if (display < 0) return fail("no free display number");
    // The next attempt searches above this number, so a number that failed is not picked again.
    first = display + 1;
    std::string why;
    // The server is parented to window at its size, listens on no TCP port and admits clients by
    // the cookie file.
    auto process = launcher.Start({program,
                                   {":" + std::to_string(display), "-parent", std::to_string(window), "-screen",
                                    std::to_string(width) + "x" + std::to_string(height), "-nolisten", "tcp",
                                    "-auth", server->Authority, "-br", "-no-host-grab", "-noreset"},
                                   "/"},
                                  &why);
    if (!process) return fail(why.empty() ? "cannot start " + program : why);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readyMs);
    // Polls every 5 ms until the socket accepts, the server exits or readyMs runs out.
    while (!TakesConnections(display) && !process->WaitForExit(0) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (process->WaitForExit(0)) continue;  // it could not take the number, or the window
    // A server still running but not accepting by the deadline ends Start without another attempt.
    if (!TakesConnections(display)) return fail(program + " did not answer within " + std::to_string(readyMs) + " ms");
    server->DisplayName = ":" + std::to_string(display);
    server->Server = std::move(process);
    return server;
  }
  return fail(program + " ended at its start (is window " + std::to_string(window) + " still there?)");
}

TNestedXServer::~TNestedXServer() {
  if (Server) {
    Server->Terminate();
    Server->WaitForExit(1000);
  }
  std::error_code ec;
  // remove_all takes the authorisation file with the folder; errors are ignored.
  if (!Folder.empty()) fs::remove_all(Folder, ec);
}

}  // namespace nocturne
