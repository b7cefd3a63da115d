/*
 * Implements the settings window's desktop ports with Qt: QFileDialog's static dialogs for the
 * file and folder choices, and QDesktopServices for links. Each port is a function-local static,
 * built on first use and then shared by every caller. A cancelled dialog answers with an empty
 * string, and every method turns that into an empty optional.
 */
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include "settings/window/window_ports.h"

namespace nocturne {

namespace {

class TQtDialogs final : public IWindowDialogs {
 public:
  // Executables carry no extension here, so the dialog lists every file.
  std::optional<std::string> ChooseExecutable(const std::string& startPath) override {
    return Ask("Select MAME executable", startPath, "MAME executable files (*)");
  }
  // Both spellings, as the file system tells them apart and ROM sets come in either.
  std::optional<std::string> ChooseGameFile(const std::string& startFolder) override {
    return Ask("Select game rom files", startFolder, "rom zip files (*.zip *.ZIP)");
  }

  std::optional<std::string> ChooseFolder(const std::string& startFolder) override {
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, "Select the art folder",
                                                             QString::fromStdString(startFolder));
    // An empty name is the static dialog's answer to a cancel.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
  }

 private:
  static std::optional<std::string> Ask(const char* title, const std::string& start,
                                        const char* filter) {
    const QString chosen = QFileDialog::getOpenFileName(
        nullptr, QString::fromUtf8(title), QString::fromStdString(start), QString::fromUtf8(filter));
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
  }
};

class TQtLinkOpener final : public ILinkOpener {
 public:
  std::string Open(const std::string& target) override {
    // openUrl reports only success or failure, so every failure gets this one reason text.
    if (QDesktopServices::openUrl(QUrl(QString::fromStdString(target)))) return {};
    return "no program to open it was found";
  }
};

}  // namespace

IWindowDialogs& DesktopDialogs() {
  static TQtDialogs dialogs;
  return dialogs;
}

ILinkOpener& DesktopLinkOpener() {
  static TQtLinkOpener opener;
  return opener;
}

}  // namespace nocturne
