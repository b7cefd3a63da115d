// The run log: line format, locale separators and rotation.
#include "app/log/run_log.h"

#include <cctype>
#include <clocale>

#include "settings/store_fixture.h"

namespace nocturne::test {
namespace {

namespace fs = std::filesystem;

class RunLog : public GlobalStoreFixture {
 protected:
  fs::path LogPath() const { return Root / "Program Folder" / "mamelog.txt"; }
  fs::path BackupPath() const { return Root / "Program Folder" / "mamelog.BAK"; }
};

TEST_F(RunLog, RunStartWritesAnEmptyLineThenTheStampedStartLine) {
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
    fs::resize_file(LogPath(), c.size);
    AppendLogLine(kRunLogName, " END BECAUSE OF ESCAPE KEY", true);
    if (c.rotated) {
      EXPECT_EQ(ReadBytes(LogPath()), " END BECAUSE OF ESCAPE KEY\r\n");
      EXPECT_EQ(fs::file_size(BackupPath()), c.size);
      EXPECT_EQ(ReadBytes(BackupPath()).substr(0, 12), "first line\r\n");
    } else {
      EXPECT_EQ(fs::file_size(LogPath()), c.size + 28);
      EXPECT_EQ(ReadBytes(BackupPath()), "older backup");
    }
  }
}

TEST_F(RunLog, LogThatCannotBeOpenedIsSkippedSilently) {
  fs::create_directories(LogPath());  // a folder in the log's place
  AppendLogLine(kRunLogName, "lost", true);
  WriteBytes(Root / "blocker", "");
  Programma().ProgramFolder = (Root / "blocker").string() + "/";
  AppendLogLine(kRunLogName, "lost", true);
  EXPECT_TRUE(Reports.empty());
  EXPECT_EQ(VirtualNow, 0) << "an error that cannot pass by itself is not retried";
}

TEST(LogStamp, UsesTheGivenSeparatorsAndZeroPadding) {
  std::tm when{};
  when.tm_mday = 5;
  when.tm_mon = 11;
  when.tm_year = 106;
  when.tm_hour = 21;
  when.tm_min = 4;
  when.tm_sec = 3;
  EXPECT_EQ(LogStamp(when, '/', '.'), "05/12/2006 21.04.03");
  EXPECT_EQ(LogStamp(when, '-', ':'), "05-12-2006 21:04:03");
}

TEST(LogStamp, SeparatorsComeFromTheLocaleFormats) {
  const struct {
    const char* format;
    char separator;
  } cases[] = {
      {"%m/%d/%y", '/'}, {"%d.%m.%Y", '.'}, {"%Y-%m-%d", '-'}, {"%H:%M:%S", ':'},
      {"%OH.%OM", '.'},  {"%-d/%m", '/'},   {"%T", '?'},       {"", '?'},
  };
  for (const auto& c : cases) EXPECT_EQ(SeparatorOfFormat(c.format, '?'), c.separator) << c.format;
  EXPECT_EQ(SeparatorOfFormat(nullptr, '?'), '?');

  std::setlocale(LC_TIME, "C");
  // The C locale's stamp: dd/mm/yyyy hh:mm:ss.
  const std::string stamp = LogStamp();
  const std::string shape = "99/99/9999 99:99:99";
  ASSERT_EQ(stamp.size(), shape.size()) << stamp;
  for (size_t i = 0; i < shape.size(); ++i)
    EXPECT_TRUE(shape[i] == '9' ? std::isdigit(static_cast<unsigned char>(stamp[i])) != 0 : stamp[i] == shape[i])
        << stamp;
}

}  // namespace
}  // namespace nocturne::test
