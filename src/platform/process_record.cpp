#include "platform/process_record.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/file_access.h"
#include "platform/process.h"

namespace nocturne {

namespace fs = std::filesystem;

namespace {

std::string RecordFolder;

struct TRecordName {
  pid_t Saver = 0;
  uint64_t SaverStart = 0;
  pid_t Group = 0;
  uint64_t GroupStart = 0;
};

std::optional<TRecordName> ParseRecordName(const std::string& name) {
  TRecordName r;
  long long saver = 0, group = 0;
  unsigned long long saverStart = 0, groupStart = 0;
  char end = 0;
  if (std::sscanf(name.c_str(), "%lld.%llu.%lld.%llu%c", &saver, &saverStart, &group, &groupStart, &end) != 4)
    return std::nullopt;
  if (saver <= 0 || group <= 0) return std::nullopt;
  r.Saver = pid_t(saver);
  r.SaverStart = saverStart;
  r.Group = pid_t(group);
  r.GroupStart = groupStart;
  return r;
}

// True when pid runs and is the process that started at startTicks.
bool SameProcess(pid_t pid, uint64_t startTicks) {
  const auto info = ReadProcessInfo(pid);
  return info && info->StartTicks == startTicks;
}

}  // namespace

std::optional<TProcessInfo> ReadProcessInfo(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  std::ifstream in(dir + "/stat");
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  // The name in parentheses may hold blanks and parentheses itself.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 2));
  std::vector<std::string> f;
  for (std::string field; fields >> field;) f.push_back(field);
  // From the state (field 3): parent 4, group 5, ..., start time 22.
  if (f.size() < 20 || f[0] == "Z" || f[0] == "X") return std::nullopt;
  struct stat owner {};
  if (::stat(dir.c_str(), &owner) != 0) return std::nullopt;
  TProcessInfo info;
  info.Group = pid_t(std::atoll(f[2].c_str()));
  info.StartTicks = std::strtoull(f[19].c_str(), nullptr, 10);
  info.Owner = owner.st_uid;
  return info;
}

void SetChildGroupRecordFolder(const std::string& folder) {
  RecordFolder = folder;
  if (!RecordFolder.empty() && RecordFolder.back() != '/') RecordFolder += '/';
}

std::string DefaultChildGroupRecordFolder() {
  // The runtime folder is the user's own and emptied at each boot, when
  // every group noted in it has ended anyway.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
    return std::string(runtime) + "/nocturnesaver/groups/";
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.local/state/nocturnesaver/groups/";
}

std::string NoteChildGroup(pid_t group) {
  if (RecordFolder.empty() || !MakePrivateFolder(RecordFolder)) return "";
  const auto saver = ReadProcessInfo(::getpid());
  const auto leader = ReadProcessInfo(group);
  if (!saver || !leader) return "";
  const std::string path = RecordFolder + std::to_string(::getpid()) + "." + std::to_string(saver->StartTicks) +
                           "." + std::to_string(group) + "." + std::to_string(leader->StartTicks);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return "";
  ::close(fd);
  return path;
}

void ForgetChildGroup(const std::string& record) {
  if (!record.empty()) ::unlink(record.c_str());
}

int EndGroupsLeftBehind(const std::string& folder) {
  std::error_code ec;
  std::vector<TRecordName> left;
  std::vector<fs::path> records;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const auto name = ParseRecordName(it->path().filename().string());
    // A saver that still runs looks after its own groups.
    if (!name || SameProcess(name->Saver, name->SaverStart)) continue;
    left.push_back(*name);
    records.push_back(it->path());
  }
  if (left.empty()) return 0;

  const uid_t me = ::getuid();
  int ended = 0;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = pid_t(std::atoll(name.c_str()));
    const auto info = ReadProcessInfo(pid);
    if (!info || info->Owner != me) continue;
    for (const auto& r : left) {
      if (info->Group != r.Group) continue;
      // The group's id is taken only while one of its members lives, so a
      // member that started no earlier than the leader belongs to the group
      // noted, unless its leader runs with another start time (a new group).
      if (info->StartTicks < r.GroupStart) continue;
      const auto leader = ReadProcessInfo(r.Group);
      if (leader && leader->StartTicks != r.GroupStart) continue;
      if (::kill(pid, SIGKILL) == 0) ++ended;
    }
  }
  for (const auto& path : records) fs::remove(path, ec);
  return ended;
}

}  // namespace nocturne
