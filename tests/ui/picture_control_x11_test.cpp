// The picture control on a real X server: once it presents directly, the
// frames drawn into its shared image reach its X window pixel for pixel, the
// ones Qt paints on an expose too, and on a server without MIT-SHM it stays
// on Qt's way. Each test makes its own xcb application, so it runs alone
// (as ctest runs it) and skips inside a process that has another one.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QWindow>

#include "platform/desktop/x11_display.h"
#include "platform/x11_private_server.h"
#include "ui/picture_control.h"

// After gtest: Xlib's macros (None ...) break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nocturne {
namespace {

class PictureControlOnX11 : public ::testing::Test {
 protected:
  void Start(bool serverHasShm) {
    Server = std::make_unique<test::TPrivateXServer>("320x200x24", !serverHasShm);
    if (Server->Name.empty()) GTEST_SKIP() << "no X display for the X11 tests";
    if (QCoreApplication::instance()) GTEST_SKIP() << "another Qt application is running";
    setenv("DISPLAY", Server->Name.c_str(), 1);
    static int argc = 3;
    static char name[] = "test_ui", option[] = "-platform", platform[] = "xcb";
    static char* argv[] = {name, option, platform, nullptr};
    App = std::make_unique<QApplication>(argc, argv);
    Reader = std::make_unique<TX11Display>(Server->Name.c_str());
    ASSERT_TRUE(Reader->IsOpen());
    Control = std::make_unique<TPictureControl>();
    Control->setGeometry(0, 0, kW, kH);
    Control->show();
    for (int i = 0; i < 500 && !(Control->windowHandle() && Control->windowHandle()->isExposed()); ++i)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(Control->windowHandle() && Control->windowHandle()->isExposed());
  }
  void TearDown() override {
    Control.reset();
    App.reset();
  }

  // A 24-bit picture whose pixels all differ, drawn onto the control's
  // picture as the effects draw their frames.
  void DrawFrame(int seed) {
    TBitmap frame;
    frame.SetSize(kW, kH);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        uint8_t* p = frame.ScanLine(y) + 3 * x;
        p[0] = uint8_t(9 * x + y + seed), p[1] = uint8_t(100 + 4 * x + 13 * y), p[2] = uint8_t(250 - 3 * x - seed);
      }
    Control->Picture().Canvas().Draw(0, 0, frame);
    Expected = PixelsOf(frame);
  }
  static std::vector<unsigned long> PixelsOf(const TBitmap& frame) {
    std::vector<unsigned long> pixels;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const uint8_t* p = frame.ScanLine(y) + 3 * x;
        pixels.push_back(p[0] | p[1] << 8 | p[2] << 16);
      }
    return pixels;
  }
  // The control's window as the server shows it, against the last frame drawn.
  int WrongPixels() {
    XSync(Reader->Get(), False);
    XImage* shot = XGetImage(Reader->Get(), static_cast<unsigned long>(Control->winId()), 0, 0, kW, kH, AllPlanes,
                             ZPixmap);
    if (!shot) return kW * kH;
    int wrong = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x)
        if ((XGetPixel(shot, x, y) & 0xffffff) != Expected[size_t(y * kW + x)] && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << XGetPixel(shot, x, y) << " not "
                        << Expected[size_t(y * kW + x)];
    XDestroyImage(shot);
    return wrong;
  }

  static constexpr int32_t kW = 61, kH = 37;  // odd, so rows end inside the converters' blocks
  std::unique_ptr<test::TPrivateXServer> Server;
  std::unique_ptr<QApplication> App;
  std::unique_ptr<TX11Display> Reader;
  std::unique_ptr<TPictureControl> Control;
  std::vector<unsigned long> Expected;
};

TEST_F(PictureControlOnX11, FramesDrawnInItsSharedImageReachItsWindow) {
  Start(true);
  if (IsSkipped() || HasFatalFailure()) return;
  DrawFrame(1);  // before: kept across the change
  ASSERT_TRUE(Control->PresentDirectly());
  EXPECT_EQ(Control->Picture().PixelFormat(), 32) << "the effects draw in the server's pixels";
  Control->Repaint();
  EXPECT_EQ(WrongPixels(), 0) << "the picture drawn before presenting directly";
  DrawFrame(2);
  Control->Repaint();
  EXPECT_EQ(WrongPixels(), 0) << "a frame";
  // An expose: Qt paints the control through its backing store, the same picture.
  Control->repaint();
  QApplication::processEvents();
  EXPECT_EQ(WrongPixels(), 0) << "Qt's own paint";
}

TEST_F(PictureControlOnX11, StaysOnQtsWayWithoutSharedMemory) {
  Start(false);
  if (IsSkipped() || HasFatalFailure()) return;
  EXPECT_FALSE(Control->PresentDirectly());
  EXPECT_EQ(Control->Picture().PixelFormat(), 24);
  DrawFrame(3);
  Control->Repaint();
  QApplication::processEvents();
  EXPECT_EQ(WrongPixels(), 0);
}

}  // namespace
}  // namespace nocturne
