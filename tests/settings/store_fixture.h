#pragma once
// A private program folder with its own program object, a virtual retry clock
// and a record of the file errors that would have been shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/programma.h"

namespace nocturne::test {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Root = std::filesystem::temp_directory_path() /
           ("ns-settings-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root / "Program Folder");
    std::filesystem::create_directories(Root / "cwd");
    Configure(Store);
  }
  void TearDown() override { std::filesystem::remove_all(Root); }

  // The start-up settings of this program, pointed at the private folders.
  void Configure(TProgramma& p) {
    p.BaseName = "nocturnesaver";
    p.IniSubFolder = "";
    p.LogSubFolder = "";
    p.ProgramFolder = (Root / "Program Folder").string() + "/";
    p.CurrentFolder = (Root / "cwd").string();
    p.Clock = {[this] { return VirtualNow; }, [this](int64_t ms) { VirtualNow += ms; }};
    p.ReportFileError = [this](const std::string& m) { Reports.push_back(m); };
  }

  std::filesystem::path IniPath() const { return Root / "Program Folder" / "NOCTURNESAVER.INI"; }
  std::string IniBytes() const { return ReadBytes(IniPath()); }
  void SetIniBytes(const std::string& bytes) const { WriteBytes(IniPath(), bytes); }

  std::filesystem::path Root;
  TProgramma Store;
  int64_t VirtualNow = 0;
  std::vector<std::string> Reports;
};

// For code that works on the one program object (the controls, the run log):
// points it at the private folder and puts it back afterwards.
class GlobalStoreFixture : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    Saved = Programma();
    Configure(Programma());
  }
  void TearDown() override {
    Programma() = Saved;
    StoreFixture::TearDown();
  }

 private:
  TProgramma Saved;
};

}  // namespace nocturne::test
