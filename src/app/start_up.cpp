#include "app/start_up.h"

#include <QApplication>
#include <algorithm>

#include "app/command_line.h"
#include "app/log/run_log.h"
#include "app/preview_window.h"
#include "art/art_slideshow.h"
#include "platform/event_loop.h"
#include "platform/x11_dock_windows.h"
#include "settings/programma.h"
#include "settings/window/mame_form.h"
#include "settings/window/message_box.h"
#include "ui/splash_form.h"

namespace nocturne {

namespace {

constexpr uint32_t kSkyBlue = 0xF0CAA6;  // 0x00BBGGRR

TMameForm::TPorts DesktopPorts() {
  static TMessageBoxes messages;
  return {&messages, &DesktopDialogs(), &DesktopLinkOpener()};
}

void CopyScr() {
  CopyProgramFile(ProgramFile(), kCopyScrTarget, ShowOkMessage);
}

}  // namespace

int StartUp(int argc, char** argv) {
  TProgramma& programma = Programma();
  programma.BaseName = "nocturnesaver";
  programma.IniSubFolder = "";
  programma.LogSubFolder = "";
  // An installed copy cannot write beside itself: decided once, for every part.
  programma.DecidePlaces();
  QApplication app(argc, argv);
  programma.MessageColor = kSkyBlue;
  programma.FormColor = kSkyBlue;
  programma.ReportFileError = ShowOkMessage;

  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  const TStartRequest request = DispatchCommandLine(args);
  switch (request.Mode) {
    case TStartMode::Run:
      RunMode(request.Game, request.CopyScr);
      break;
    case TStartMode::Settings:
      SettingsMode(request.CopyScr);
      break;
    case TStartMode::Preview:
      PreviewMode(request.PreviewWindow);
      break;
  }
  // The loading screen hid the panels; every mode shows them again.
  ShowTaskbar();
  return 0;
}

void RunMode(const std::string& game, bool copyScr) {
  if (copyScr) CopyScr();
  AppendLogLine(kRunLogName, "", true);
  AppendLogLine(kRunLogName, LogStamp() + " *************START*************", true);

  TSplashForm splash;  // the main window: closing it ends the program
  splash.show();
  TMameForm form(DesktopPorts());
  form.StartRunMode(splash, game);
  // A start that already ended the saver (no such game) has closed both windows.
  if (!form.IsEnding()) QApplication::exec();
}

void SettingsMode(bool copyScr) {
  if (copyScr) CopyScr();
  TMameForm form(DesktopPorts());
  form.show();
  form.StartSettingsMode();
  QApplication::exec();
}

void PreviewMode(uint64_t previewWindow) {
  // Handle 0 names no window at all: nothing to draw into, so end at once.
  if (previewWindow == 0) return;
  TPreviewWindow window(previewWindow);
  // A window that never shows would keep us waiting for ever; give it a while.
  WaitMs(ApplicationEventLoop(), kPreviewWaitMs, [&window] { return window.IsVisible(); });
  if (!window.IsVisible()) return;

  TMameForm form(DesktopPorts());  // stays hidden
  form.Slideshow().RunPreview(window);
  form.Ending = true;
  form.close();
}

}  // namespace nocturne
