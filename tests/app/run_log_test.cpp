// The run log: line format, locale separators and rotation.
#include "runs/run_log.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <csignal>
#include <functional>

#include "settings/store_fixture.h"

namespace nocturne::test {
namespace {

namespace fs = std::filesystem;

class RunLog : public GlobalStoreFixture {
 protected:
  // Both paths hang off the fixture's Root, so each test works in its own tree.
  fs::path LogPath() const { return Root / "Program Folder" / "mamelog.txt"; }
  fs::path BackupPath() const { return Root / "Program Folder" / "mamelog.BAK"; }
};

TEST_F(RunLog, RunStartWritesAnEmptyLineThenTheStampedStartLine) {
  // The last argument asks for a CRLF line end. An empty line with it writes just "\r\n", and
  // false appends the text bare.
  AppendLogLine(kRunLogName, "", true);
  AppendLogLine(kRunLogName, "05-12-2006 21:14:03 *************START*************", true);
  AppendLogLine(kRunLogName, "no line end", false);
  EXPECT_EQ(ReadBytes(LogPath()), "\r\n05-12-2006 21:14:03 *************START*************\r\nno line end");
}

TEST_F(RunLog, LogFolderIsCreatedWhenMissing) {
  Programma().LogSubFolder = "logs/";
  AppendLogLine(kRunLogName, "x", true);
  EXPECT_EQ(ReadBytes(Root / "Program Folder" / "logs" / "mamelog.txt"), "x\r\n");
}

TEST_F(RunLog, LogIsRotatedOnlyWhenLargerThanTheLimit) {
  const struct {
    uintmax_t size;
    bool rotated;
  } cases[] = {{kRunLogLimitBytes, false}, {kRunLogLimitBytes + 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    fs::remove(LogPath());
    WriteBytes(BackupPath(), "older backup");
    WriteBytes(LogPath(), "first line\r\n");
    // Growing pads with zero bytes, keeping "first line\r\n" at the start to identify the old log
    // in the backup.
    fs::resize_file(LogPath(), c.size);
    AppendLogLine(kRunLogName, " END BECAUSE OF ESCAPE KEY", true);
    if (c.rotated) {
      // After rotation, the old log replaces the previous backup whole, and the new line starts a
      // fresh log.
      EXPECT_EQ(ReadBytes(LogPath()), " END BECAUSE OF ESCAPE KEY\r\n");
      EXPECT_EQ(fs::file_size(BackupPath()), c.size);
      EXPECT_EQ(ReadBytes(BackupPath()).substr(0, 12), "first line\r\n");
    } else {
      // 28 is the 26 characters of " END BECAUSE OF ESCAPE KEY" plus the CRLF.
      EXPECT_EQ(fs::file_size(LogPath()), c.size + 28);
      EXPECT_EQ(ReadBytes(BackupPath()), "older backup");
    }
  }
}

// A log with no place to go: its lines go to standard error, with the reason
// told once per cause; no message box, no wait.
TEST_F(RunLog, LogThatCannotBeWrittenGoesToStandardErrorWithItsReasonOnce) {
  const fs::path target = Root / "target";
  // The link's target must stay unchanged, so the log is never written through the link.
  WriteBytes(target, "untouched");
  WriteBytes(Root / "blocker", "");
  const struct {
    const char* name;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"a folder in the log's place", [&] { fs::create_directories(LogPath()); }, "Is a directory"},
      {"a symbolic link in the log's place", [&] { fs::create_symlink(target, LogPath()); }, "Too many levels"},
      {"a file in the folder's place",
       [&] { Programma().ProgramFolder = (Root / "blocker").string() + "/sub/"; }, "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all clears whatever the previous case left in the log's place, folder or link.
    fs::remove_all(LogPath());
    c.make();
    testing::internal::CaptureStderr();
    AppendLogLine(kRunLogName, "first", true);
    AppendLogLine(kRunLogName, "second", true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_NE(err.find("first\nsecond\n"), std::string::npos) << err;
    // find equal to rfind means the message appears at most once across both lines.
    EXPECT_EQ(err.find("cannot write the run log"), err.rfind("cannot write the run log")) << "told once";
  }
  EXPECT_EQ(ReadBytes(target), "untouched");

  // A write that fails (no room: a file size limit, in a child process).
  Programma().ProgramFolder = (Root / "Program Folder").string() + "/";
  fs::remove_all(LogPath());
  int errPipe[2];
  ASSERT_EQ(pipe(errPipe), 0);  // not a file: the size limit would cut it too
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(errPipe[1], STDERR_FILENO);
    // With SIGXFSZ ignored, an over-limit write fails with "File too large" instead of killing the
    // child.
    std::signal(SIGXFSZ, SIG_IGN);
    // Four bytes: "first\r\n" is seven, so the very first write goes over.
    const rlimit limit{4, 4};
    setrlimit(RLIMIT_FSIZE, &limit);
    AppendLogLine(kRunLogName, "first", true);
    AppendLogLine(kRunLogName, "second", true);
    // _exit leaves at once, so the child runs none of the test framework's shutdown.
    _exit(0);
  }
  // The parent closes its write end, so read sees end of file once the child exits.
  close(errPipe[1]);
  std::string err;
  char buffer[4096];
  for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;) err.append(buffer, size_t(n));
  close(errPipe[0]);
  waitpid(child, nullptr, 0);
  EXPECT_NE(err.find("File too large"), std::string::npos) << err;
  EXPECT_NE(err.find("first\nsecond\n"), std::string::npos) << err;
  EXPECT_TRUE(Reports.empty());
  EXPECT_EQ(VirtualNow, 0) << "an error that cannot pass by itself is not retried";
}

TEST(LogStamp, UsesTheGivenSeparatorsAndZeroPadding) {
  std::tm when{};
  when.tm_mday = 5;
  // tm_mon counts from 0 and tm_year from 1900, giving 12 and 2006. Single digits are padded:
  // minute 4 shows as "04".
  when.tm_mon = 11;
  when.tm_year = 106;
  when.tm_hour = 21;
  when.tm_min = 4;
  when.tm_sec = 3;
  EXPECT_EQ(LogStamp(when, "/", "."), "05/12/2006 21.04.03");
  EXPECT_EQ(LogStamp(when, "-", ":"), "05-12-2006 21:04:03");
  EXPECT_EQ(LogStamp(when, "\xE5\xB9\xB4", "\xE6\x99\x82"),
            "05\xE5\xB9\xB4" "12\xE5\xB9\xB4" "2006 21\xE6\x99\x82" "04\xE6\x99\x82" "03");
}

// The separator is the first literal after a directive: flags such as "-" and "O" belong to the
// directive, and a format with no literal, such as "%T" or "", gives the fallback. A UTF-8 lead
// byte decides how many bytes are taken.
TEST(LogStamp, SeparatorsComeFromTheLocaleFormats) {
  const struct {
    const char* format;
    const char* separator;
  } cases[] = {
      {"%m/%d/%y", "/"}, {"%d.%m.%Y", "."}, {"%Y-%m-%d", "-"}, {"%H:%M:%S", ":"},
      {"%OH.%OM", "."},  {"%-d/%m", "/"},   {"%T", "?"},       {"", "?"},
      // ja_JP and zh_CN, ko_KR (UTF-8): the whole character, not its first byte.
      {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", "\xE5\xB9\xB4"},
      {"%H\xE6\x99\x82%M\xE5\x88\x86%S\xE7\xA7\x92", "\xE6\x99\x82"},
      {"%Y\xEB\x85\x84 %m\xEC\x9B\x94 %d\xEC\x9D\xBC", "\xEB\x85\x84"},
      {"%d\xC2\xB7%m", "\xC2\xB7"},                      // two bytes
      {"%d\xF0\x9F\x95\x90%m", "\xF0\x9F\x95\x90"},  // four bytes
      {"%d\xE5\xB9", "\xE5\xB9"},                        // cut short: what there is
      {"%d\xE5/", "\xE5"},                                 // no continuation byte follows
  };
  for (const auto& c : cases) EXPECT_EQ(SeparatorOfFormat(c.format, "?"), c.separator) << c.format;
  EXPECT_EQ(SeparatorOfFormat(nullptr, "?"), "?");

  std::setlocale(LC_TIME, "C");
  // The C locale's stamp: dd/mm/yyyy hh:mm:ss.
  const std::string stamp = LogStamp();
  // In the shape, 9 marks where a digit must stand, and every other character must match exactly.
  const std::string shape = "99/99/9999 99:99:99";
  ASSERT_EQ(stamp.size(), shape.size()) << stamp;
  for (size_t i = 0; i < shape.size(); ++i)
    EXPECT_TRUE(shape[i] == '9' ? std::isdigit(static_cast<unsigned char>(stamp[i])) != 0 : stamp[i] == shape[i])
        << stamp;
}

}  // namespace
}  // namespace nocturne::test
