// The settings window over a settings file that is large, unreadable or not
// a plain file: how often it is opened, what the user is told, and that
// nothing of the user's is written over.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "window/window_fixture.h"

namespace nocturne::test {
namespace {

namespace fs = std::filesystem;

// Counts the opens of one file while it lives, as the kernel reports them.
class TOpenCounter {
 public:
  explicit TOpenCounter(const fs::path& file) : Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(Fd, file.c_str(), IN_OPEN);
  }
  ~TOpenCounter() { close(Fd); }
  int Opens() {
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = read(Fd, buffer, sizeof buffer)) > 0)
      for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
        ++Count;
    return Count;
  }

 private:
  int Fd;
  int Count = 0;
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SettingsFileFaults : public WindowFixture {
 protected:
  // What was told about the settings file (the window also asks for an emulator).
  std::vector<std::string> FileMessages() const {
    std::vector<std::string> told;
    for (const auto& m : Messages.Shown)
      if (m.find(IniPath().string()) != std::string::npos) told.push_back(m);
    return told;
  }
};

TEST_F(SettingsFileFaults, OpeningTheWindowReadsTheFileOnce) {
  WriteSettings({{"FUNCTIONRADIO", {"2"}},
                 {"GAMEINI", {"PONG"}},
                 {"PATHEDIT", {Emulator()}},
                 {"SOUNDCHECK", {"J"}},
                 {"SWITCHEDIT", {"3"}}});
  TOpenCounter counter(IniPath());
  TMameForm& form = Open();
  EXPECT_EQ(counter.Opens(), 1);
  EXPECT_EQ(form.PathEdit->text().toStdString(), Emulator());
  EXPECT_EQ(Items(form), std::vector<std::string>{"PONG"});
  EXPECT_TRUE(form.SoundCheck->isChecked());
}

// A file that exists but cannot be read is told once, and no edit writes over it.
TEST_F(SettingsFileFaults, AnUnreadableFileIsToldOnceAndNeverWrittenOver) {
  const fs::path secret = Root / "secret";
  std::ofstream(secret) << "[PATHEDIT]\r\nroot:x:0:0";
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* cause;
  } cases[] = {
      {"a folder in its place", [](const fs::path& p) { fs::create_directories(p / "inner"); }, "Is a directory"},
      {"a symbolic link", [&](const fs::path& p) { fs::create_symlink(secret, p); }, "symbolic link"},
      {"a link to nowhere", [&](const fs::path& p) { fs::create_symlink(Root / "nowhere", p); }, "symbolic link"},
  };
  const TProgramma freshStart = Programma();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Programma() = freshStart;
    fs::remove_all(IniPath());
    c.make(IniPath());
    Messages.Shown.clear();
    TMameForm& form = OpenShown();
    EXPECT_EQ(form.PathEdit->text().toStdString(), "") << "the defaults, not the link's target";
    form.SoundCheck->click();
    form.FunctionRadio->SetItemIndex(2);
    form.FunctionRadio->SaveToIni();
    form.PathEdit->setText("/usr/games/mame");
    form.PathEdit->SaveToIni();
    const auto told = FileMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(c.cause), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("not saved"), std::string::npos) << told[0];
    Form.reset();
    EXPECT_EQ(fs::is_symlink(IniPath()), std::string(c.name) != "a folder in its place");
    EXPECT_FALSE(fs::exists(Root / "nowhere"));
    for (const auto& e : fs::directory_iterator(Root / "program"))
      EXPECT_EQ(e.path().filename(), "NOCTURNESAVER.INI") << "no other file written";
    // The message was told once per start: a new window of this start tells it no more.
    Open();
    EXPECT_EQ(FileMessages().size(), 1u);
    Form.reset();
  }
  EXPECT_EQ(ReadBytes(secret), "[PATHEDIT]\r\nroot:x:0:0");
}

}  // namespace
}  // namespace nocturne::test
