#pragma once
// The settings window on Qt's offscreen platform, with its settings file in a
// private program folder and the dialogs, links and message boxes answered by
// doubles, so no modal window ever blocks a test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "settings/programma.h"
#include "settings/window/mame_form.h"

namespace nocturne::test {

class TRecordedMessages final : public IUserMessages {
 public:
  void ShowMessage(const std::string& text) override { Shown.push_back(text); }
  std::vector<std::string> Shown;
};

// Each dialog answers with the next scripted reply (cancel when none is left)
// and runs OnOpen while it is "open".
class TScriptedDialogs final : public IWindowDialogs {
 public:
  std::optional<std::string> ChooseExecutable(const std::string& startPath) override {
    Calls.push_back("executable:" + startPath);
    return Next();
  }
  std::optional<std::string> ChooseGameFile(const std::string& startFolder) override {
    Calls.push_back("game:" + startFolder);
    return Next();
  }
  std::optional<std::string> ChooseFolder(const std::string& startFolder) override {
    Calls.push_back("folder:" + startFolder);
    return Next();
  }
  std::deque<std::optional<std::string>> Replies;
  std::function<void()> OnOpen;
  std::vector<std::string> Calls;

 private:
  std::optional<std::string> Next() {
    if (OnOpen) OnOpen();
    if (Replies.empty()) return std::nullopt;
    auto reply = Replies.front();
    Replies.pop_front();
    return reply;
  }
};

class TRecordedLinks final : public ILinkOpener {
 public:
  std::string Open(const std::string& target) override {
    Opened.push_back(target);
    return Failure;
  }
  std::vector<std::string> Opened;
  std::string Failure;  // empty: opening succeeds
};

class WindowFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance()) return;
    static int argc = 1;
    static char name[] = "test_window";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives as long as the test program
  }

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Root = std::filesystem::temp_directory_path() /
           ("ns-window-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root / "program");
    std::filesystem::create_directories(Root / "Emu" / "roms" / "pong");
    TProgramma& p = Programma();
    p.BaseName = "nocturnesaver";
    p.IniSubFolder = "";
    p.LogSubFolder = "";
    p.ProgramFolder = (Root / "program").string() + "/";
    p.CurrentFolder = Root.string();
    p.ReportFileError = [this](const std::string& m) { Messages.Shown.push_back(m); };
  }

  void TearDown() override {
    Form.reset();
    std::filesystem::remove_all(Root);
  }

  // The settings file as the store writes it: key lines, CR LF between lines.
  void WriteSettings(const std::vector<std::pair<std::string, std::vector<std::string>>>& keys) {
    std::string text;
    for (const auto& [key, lines] : keys) {
      text += "[" + key + "]\r\n";
      for (const auto& line : lines) text += line + "\r\n";
    }
    if (!text.empty()) text.resize(text.size() - 2);
    std::ofstream(IniPath(), std::ios::binary) << text;
  }

  std::filesystem::path IniPath() const { return Root / "program" / "NOCTURNESAVER.INI"; }
  std::string Stored(const std::string& key) { return Programma().ReadIniValue(key); }
  std::string StoredGames() { return Programma().ReadIniLines("GAMEINI"); }
  std::string Emulator() const { return (Root / "Emu" / "mame").string(); }

  TMameForm& Open() {
    Form = std::make_unique<TMameForm>(TMameForm::TPorts{&Messages, &Dialogs, &Links});
    return *Form;
  }
  // Opened and shown as in settings mode, without the sprite and the timer.
  TMameForm& OpenShown() {
    Open();
    Form->show();
    QApplication::setActiveWindow(Form.get());
    QApplication::processEvents();
    return *Form;
  }

  std::filesystem::path Root;
  TRecordedMessages Messages;
  TScriptedDialogs Dialogs;
  TRecordedLinks Links;
  std::unique_ptr<TMameForm> Form;
};

inline std::vector<std::string> Items(const TMameForm& form) { return form.GamesListBox->Names(); }

// Input as the user gives it, through the application's event delivery (so
// the window's key preview sees it first).
inline void KeyClick(QWidget* target, int key, Qt::KeyboardModifiers modifiers = {},
                     const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

inline void KeyClicks(QWidget* target, const QString& text) {
  for (QChar c : text) KeyClick(target, c == ' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode()), {}, c);
}

inline void MouseClick(QWidget* target, Qt::MouseButton button, QPoint at = {1, 1}) {
  const QPointF local(at), global(target->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, {});
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, {}, {});
  QApplication::sendEvent(target, &release);
}

}  // namespace nocturne::test
