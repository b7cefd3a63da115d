#pragma once
// The record of running children's process groups, one empty file per group
// named "<saver pid>.<saver start>.<group>.<group leader start>" (start times
// in clock ticks since boot, as /proc gives them), so a new start can tell
// which groups a saver that is gone left behind, and that they are still the
// very groups it started. Used by the launcher; start-up ends what is left.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace nocturne {

// Notes group in the record folder; returns the record's path ("" when none).
std::string NoteChildGroup(pid_t group);
// Removes a record NoteChildGroup made; "" does nothing.
void ForgetChildGroup(const std::string& record);

struct TProcessInfo {
  pid_t Group = 0;
  uint64_t StartTicks = 0;
  uid_t Owner = 0;
};
// What /proc says of pid; nullopt when it has gone (a zombie counts as gone).
std::optional<TProcessInfo> ReadProcessInfo(pid_t pid);

}  // namespace nocturne
