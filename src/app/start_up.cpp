#include "app/start_up.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/command_line.h"
#include "app/desktop_starter.h"
#include "app/preview_window.h"
#include "app/run_mode.h"
#include "app/usage.h"
#include "app/xscreensaver_file.h"
#include "art/art_slideshow.h"
#include "gfx/fast_dib.h"
#include "platform/desktop/qt_event_loop.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/termination.h"
#include "platform/desktop/x11_dock_windows.h"
#include "platform/file_access.h"
#include "platform/process.h"
#include "runs/run_log.h"
#include "settings/programma.h"
#include "settings/window/mame_form.h"
#include "settings/window/message_box.h"
#include "ui/hack_screen.h"
#include "ui/splash_form.h"

namespace nocturne {

namespace {

bool WindowIsThere(unsigned long id) {
  const TRect size = TX11ForeignWindow(id).ClientRect();
  return size.Width() > 0 && size.Height() > 0;
}

constexpr uint32_t kSkyBlue = 0xF0CAA6;  // 0x00BBGGRR

TMameForm::TPorts DesktopPorts() {
  static TMessageBoxes messages;
  return {&messages, &DesktopDialogs(), &DesktopLinkOpener()};
}

// Under the screensaver daemon nobody could see or answer a message box (it
// would lie beneath the daemon's window): messages go to the run log and to
// standard error, which the daemon keeps in its own log.
class TLoggedMessages final : public IUserMessages {
 public:
  void ShowMessage(const std::string& text) override {
    std::cerr << "nocturnesaver: " << text << std::endl;
    AppendLogLine(kRunLogName, LogStamp() + " " + text, true);
  }
};

TMameForm::TPorts HackPorts() {
  static TLoggedMessages messages;
  return {&messages, &DesktopDialogs(), &DesktopLinkOpener()};
}

// A run killed outright together with the keepers of its games (a kill of its
// whole process group) may have left a game running; this start ends it and
// notes its own games' groups for the next.
void EndWhatAnEarlierRunLeft() {
  const std::string records = DefaultChildGroupRecordFolder();
  if (records.empty()) return;
  EndGroupsLeftBehind(records);
  SetChildGroupRecordFolder(records);
}

void CopyScr(bool runLog) {
  CopyProgramFile(ProgramFile(), kCopyScrTarget, ShowOkMessage, [runLog](const std::string& note) {
    std::cerr << "nocturnesaver: " << note << std::endl;
    if (runLog) AppendLogLine(kRunLogName, LogStamp() + " " + note, true);
  });
}

// The places of this user as start-up would decide them, without making any.
std::string HelpText() {
  TProgramma& programma = Programma();
  programma.Places = DecideFilePlaces(FolderIsWritable(programma.ProgramFolder), UserFoldersFromEnvironment());
  return UsageText(programma.IniFolder() + "NOCTURNESAVER.INI", programma.LogFolder() + kRunLogName);
}

// Why the window a preview or a hack is to draw into is not there, if it is not.
std::optional<std::string> MissingWindow(const TStartRequest& request) {
  if (request.Mode == TStartMode::Preview && (request.PreviewWindow == 0 || !WindowIsThere(request.PreviewWindow)))
    return "no window " + std::to_string(request.PreviewWindow) + " to draw into (/p <window id>)";
  if (request.Mode == TStartMode::Hack && request.HackWindow != 0 && !WindowIsThere(request.HackWindow)) {
    std::ostringstream text;
    text << "no window 0x" << std::hex << request.HackWindow << " to draw into";
    return text.str();
  }
  return std::nullopt;
}

}  // namespace

int AddToXScreenSaver(bool select) {
  const std::string path = HomeFolder() + "/.xscreensaver";
  const std::string error = AddToXScreenSaverFile(path, "/etc/X11/app-defaults/XScreenSaver", select);
  if (!error.empty()) {
    std::cerr << "nocturnesaver: " << error << std::endl;
    return 1;
  }
  std::cout << path << " runs \"" << kXScreenSaverCommand << "\""
            << (select ? " as its only screensaver" : "") << std::endl;
  return 0;
}

int StartUp(int argc, char** argv) {
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  const char* screensaverWindow = std::getenv("XSCREENSAVER_WINDOW");
  const TStartRequest request = DispatchCommandLine(args, screensaverWindow ? screensaverWindow : "");
  TProgramma& programma = Programma();
  programma.BaseName = "nocturnesaver";
  programma.IniSubFolder = "";
  programma.LogSubFolder = "";
  // These need no display: decided before Qt or X are touched.
  switch (request.Mode) {
    case TStartMode::Help:
      std::cout << HelpText();
      return 0;
    case TStartMode::Version:
      std::cout << VersionText();
      return 0;
    case TStartMode::UsageError:
      std::cerr << "nocturnesaver: " << request.Error << "\n" << kUsageHint << std::endl;
      return 2;
    case TStartMode::NoWindow:
      std::cerr << "nocturnesaver: " << request.Error << std::endl;
      return 1;
    case TStartMode::AddToXScreenSaver:
      return AddToXScreenSaver(request.SelectInXScreenSaver);
    case TStartMode::Idle:
      return IdleMode(request.IdleSeconds, request.Overrides);
    default:
      break;
  }

  // A window to draw into that is not there is told before anything else starts.
  if (const auto missing = MissingWindow(request)) {
    std::cerr << "nocturnesaver: " << *missing << std::endl;
    return 1;
  }

  // An installed copy cannot write beside itself: decided once, for every part.
  programma.DecidePlaces();
  EndWhatAnEarlierRunLeft();
  QApplication app(argc, argv);
  if (const auto screen = AskScreenFormat()) SetScreenFormat(*screen);
  programma.MessageColor = kSkyBlue;
  programma.FormColor = kSkyBlue;
  programma.ReportFileError = ShowOkMessage;

  switch (request.Mode) {
    case TStartMode::Run:
      RunMode(request.Game, request.CopyScr, request.Overrides);
      break;
    case TStartMode::Settings:
      SettingsMode(request.CopyScr);
      break;
    case TStartMode::Preview:
      return PreviewMode(request.PreviewWindow);  // no panel was hidden
    case TStartMode::Hack:
      return HackMode(request.HackWindow, request.Game, request.Overrides);
    default:
      break;
  }
  // The loading screen hid the panels; every mode shows them again.
  ShowTaskbar();
  return 0;
}

void RunMode(const std::string& game, bool copyScr, const TRunOverrides& overrides) {
  if (copyScr) CopyScr(true);
  AppendLogLine(kRunLogName, "", true);
  AppendLogLine(kRunLogName, LogStamp() + " *************START*************", true);

  TSplashForm splash;  // the main window: closing it ends the program
  splash.show();
  // In 'Art' no hotkey is grabbed: ESC reaches the saver only through the
  // loading screen's own keyboard focus, also when the last window that had
  // it (a game's) is gone and left the focus nowhere.
  splash.activateWindow();
  // Before anything draws: the banners and transitions go into its image from the start.
  splash.Image().PresentDirectly();
  TMameForm form(DesktopPorts());
  StartRunMode(form, splash, game, overrides);
  // A start that already ended the saver (no such game) has closed both windows.
  if (!form.IsEnding()) QApplication::exec();
}

void SettingsMode(bool copyScr) {
  if (copyScr) CopyScr(false);
  TMameForm::TPorts ports = DesktopPorts();
  ports.SettingsWindow = true;
  TMameForm form(ports);
  if (InstalledForADesktopStarter(DesktopStarterPlaces())) ShowDesktopStarterNote(form);
  form.show();
  form.StartSettingsMode();
  QApplication::exec();
}

namespace {

// The configured mode inside a window of 640 x 480 or more: the banners and
// the art drawn into it, games on a nested X server inside it. Ends with the
// saver, and when the window is destroyed (the daemon or the preview dialog
// is done with it).
void RunInWindow(unsigned long id, bool gamesInWindow, const std::string& game, const TRunOverrides& overrides) {
  AppendLogLine(kRunLogName, "", true);
  AppendLogLine(kRunLogName, LogStamp() + " *************START*************", true);
  THackScreen screen(id, [] { QCoreApplication::quit(); });
  screen.DrawBanner(std::string(), clBlack, clBlack, true, -1);
  TMameForm form(HackPorts());  // stays hidden
  TRunScreen runScreen{screen, screen, [&screen] { screen.Close(); }, false, true};
  if (gamesInWindow) {
    runScreen.GameWindow = id;
    runScreen.GameWidth = screen.Width();
    runScreen.GameHeight = screen.Height();
  }
  QTimer windowWatch;
  QObject::connect(&windowWatch, &QTimer::timeout, [&] {
    if (screen.WindowExists()) return;
    windowWatch.stop();
    if (TGameRuns* runs = form.Runs()) runs->EndSaver();
    screen.Close();
  });
  windowWatch.start(kWindowWatchMs);
  StartRunMode(form, runScreen, game, overrides);
  if (!form.IsEnding()) QApplication::exec();
}

// The art slideshow alone, in a window too small for games.
void ArtInWindow(unsigned long id) {
  TPreviewWindow window(id);
  TMameForm form(HackPorts());  // stays hidden
  TTerminationSignals endOnSignal([&form] { form.Ending = true; });
  form.Slideshow().RunPreview(window);
  form.Ending = true;
  form.close();
}

bool BigEnoughForGames(unsigned long id) {
  const TRect size = TX11ForeignWindow(id).ClientRect();
  return size.Width() >= kHackMinimumWidth && size.Height() >= kHackMinimumHeight;
}

}  // namespace

int PreviewMode(uint64_t previewWindow) {
  if (previewWindow == 0 || !WindowIsThere(previewWindow)) {
    std::cerr << "nocturnesaver: no window " << previewWindow << " to draw into (/p <window id>)" << std::endl;
    return 1;
  }
  TPreviewWindow window(previewWindow);
  // A window that never shows would keep us waiting for ever; give it a while.
  WaitMs(ApplicationEventLoop(), kPreviewWaitMs, [&window] { return window.IsVisible(); });
  if (!window.IsVisible()) return 0;
  // A preview large enough shows what the saver will show, games included.
  if (BigEnoughForGames(previewWindow)) {
    Programma().ReportFileError = [](const std::string& message) { std::cerr << message << std::endl; };
    RunInWindow(previewWindow, true, "", {});
    return 0;
  }
  TMameForm form(DesktopPorts());  // stays hidden
  form.Slideshow().RunPreview(window);
  form.Ending = true;
  form.close();
  return 0;
}

int HackMode(uint64_t windowId, const std::string& game, const TRunOverrides& overrides) {
  const unsigned long id = windowId != 0 ? windowId : DefaultRootWindowId();
  if (!WindowIsThere(id)) {
    std::cerr << "nocturnesaver: no window 0x" << std::hex << id << std::dec << " to draw into" << std::endl;
    return 1;
  }
  Programma().ReportFileError = [](const std::string& message) { std::cerr << message << std::endl; };
  if (BigEnoughForGames(id))
    RunInWindow(id, windowId != 0, game, overrides);  // the root window has no need of a nested server
  else
    ArtInWindow(id);  // the daemon's small settings preview: the slideshow only
  return 0;
}

}  // namespace nocturne
