#pragma once
// The run log beside the program: one line per run-mode event, date and time
// first, CR LF line ends. Lines are only appended; a log past 20,000,000 bytes
// is moved to the backup and a new one begun. A log that cannot be written
// (no folder, access denied, full) sends its lines to standard error and
// says why there, once.
#include <cstdint>
#include <ctime>
#include <string>

namespace nocturne {

constexpr const char* kRunLogName = "mamelog.txt";
constexpr uintmax_t kRunLogLimitBytes = 20'000'000;

// Appends text (and CR LF when addLineEnd) to fileName in the program's log
// folder. An open that failed for a reason that can pass by itself is
// retried for 5000 ms by the program object's clock; any other failure
// (access denied, read-only, full) sends the line to standard error at once.
void AppendLogLine(const std::string& fileName, const std::string& text, bool addLineEnd);

// "dd/mm/yyyy hh:mm:ss" of the current local time, with the locale's date and
// time separators. Callers add the message, which begins with a blank.
std::string LogStamp();
std::string LogStamp(const std::tm& when, const std::string& dateSeparator, const std::string& timeSeparator);

// The first literal character of a strftime format such as nl_langinfo's
// D_FMT ("%m/%d/%y" gives "/"), all its bytes when it is a multi-byte UTF-8
// character ("%Y年%m月%d日" gives "年"); fallback when it has none.
std::string SeparatorOfFormat(const char* format, const std::string& fallback);

}  // namespace nocturne
