#pragma once
// A real screen for the workbench's real-clock runs: a window of width x
// height on the X display, shown through the same present path as the saver's
// --- the loading screen's picture control (/s), or a window of another client
// put into through its own connection, as the preview (/p) and hack mode do.
#include <QWidget>
#include <memory>
#include <string>

#include "art/picture_target.h"
#include "platform/desktop/x11_display.h"

namespace nocturne::workbench {

enum class TPresentPath { PictureControl, ForeignWindow };

class TRealScreen {
 public:
  // Needs a QApplication on the xcb platform. Error() says why it cannot show.
  TRealScreen(TPresentPath path, int32_t width, int32_t height);
  ~TRealScreen();

  const std::string& Error() const { return Failure; }
  IPictureControl& Control() { return *Target; }
  // Processor time the X server has used so far; 0 when it cannot be asked.
  double ServerCpuMs() const { return ServerClock ? ServerClock->CpuMs() : 0; }

 private:
  std::unique_ptr<QWidget> Host;
  std::unique_ptr<IPictureControl> Foreign;
  IPictureControl* Target = nullptr;
  std::unique_ptr<TX11ServerClock> ServerClock;
  std::string Failure;
};

}  // namespace nocturne::workbench
