#pragma once
// What the settings window asks of the desktop: the file and folder dialogs and
// opening a link. The program uses Qt's (window_ports_qt.cpp); widget tests
// answer with scripted doubles, so no modal dialog ever blocks them.
#include <optional>
#include <string>

namespace nocturne {

class IWindowDialogs {
 public:
  virtual ~IWindowDialogs() = default;
  // The chosen full file name, or nothing when the user cancels.
  virtual std::optional<std::string> ChooseExecutable(const std::string& startPath) = 0;
  virtual std::optional<std::string> ChooseGameFile(const std::string& startFolder) = 0;
  virtual std::optional<std::string> ChooseFolder(const std::string& startFolder) = 0;
};

class ILinkOpener {
 public:
  virtual ~ILinkOpener() = default;
  // Hands target (a mailto: or web address) to the desktop. Returns the
  // reason of a failure, or the empty string when it was handed over.
  virtual std::string Open(const std::string& target) = 0;
};

// The desktop's own dialogs and link handler.
IWindowDialogs& DesktopDialogs();
ILinkOpener& DesktopLinkOpener();

}  // namespace nocturne
