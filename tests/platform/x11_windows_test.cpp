// Dock windows hidden and shown again, and pictures put into a window of
// another client, on a private X server.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/desktop/x11_display.h"
#include "platform/desktop/x11_dock_windows.h"
#include "platform/desktop/x11_foreign_window.h"
#include "platform/x11_private_server.h"

namespace nocturne {
namespace {

class X11Windows : public test::TPrivateServerTest {
 protected:
  void SetUp() override {
    if (!HaveServer()) GTEST_SKIP() << "no X display for the X11 tests";
    Panel = std::make_unique<TX11Display>(Server->Name.c_str());
    Saver = std::make_unique<TX11Display>(Server->Name.c_str());
    ASSERT_TRUE(Panel->IsOpen() && Saver->IsOpen());
  }

  // A window of the "panel" client, mapped or not, a dock or a plain window.
  Window MakeWindow(bool dock, bool mapped, int width = 40, int height = 20) {
    Display* d = Panel->Get();
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, unsigned(width),
                                         unsigned(height), 0, 0, 0);
    if (dock) {
      const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
      const Atom types[] = {XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False)};
      XChangeProperty(d, w, type, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(types), 1);
    }
    if (mapped) XMapWindow(d, w);
    XSync(d, False);
    return w;
  }
  int MapState(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(Panel->Get(), w, &a) ? a.map_state : -1;
  }

  std::unique_ptr<TX11Display> Panel, Saver;
};

TEST_F(X11Windows, HidingUnmapsShowingDocksAndShowingRestoresOnlyThose) {
  const Window panel = MakeWindow(true, true);
  const Window hiddenBefore = MakeWindow(true, false);
  const Window ordinary = MakeWindow(false, true);
  TDockWindows docks(Saver->Get());

  docks.Hide();
  EXPECT_EQ(MapState(panel), IsUnmapped);
  EXPECT_EQ(MapState(ordinary), IsViewable) << "only docks are hidden";
  EXPECT_EQ(docks.HiddenWindows(), std::vector<unsigned long>{panel});
  docks.Hide();  // a second hide must not lose the record of the first
  EXPECT_EQ(docks.HiddenWindows(), std::vector<unsigned long>{panel});

  docks.Show();
  EXPECT_EQ(MapState(panel), IsViewable);
  EXPECT_EQ(MapState(hiddenBefore), IsUnmapped) << "a dock that was hidden already stays hidden";
  docks.Show();  // nothing left to show
  EXPECT_EQ(MapState(hiddenBefore), IsUnmapped);
  for (Window w : {panel, hiddenBefore, ordinary}) XDestroyWindow(Panel->Get(), w);
  XSync(Panel->Get(), False);
}

TEST_F(X11Windows, APanelThatQuitWhileHiddenIsSkipped) {
  const Window panel = MakeWindow(true, true);
  const Window other = MakeWindow(true, true);
  TDockWindows docks(Saver->Get());
  docks.Hide();
  XDestroyWindow(Panel->Get(), panel);
  XSync(Panel->Get(), False);
  docks.Show();  // BadWindow for the first must not stop the second or end the process
  EXPECT_EQ(MapState(other), IsViewable);
  XDestroyWindow(Panel->Get(), other);
  XSync(Panel->Get(), False);
}

TEST_F(X11Windows, ForeignWindowReportsVisibilityAndSize) {
  const Window mapped = MakeWindow(false, true, 64, 48);
  const Window unmapped = MakeWindow(false, false, 10, 10);
  TX11ForeignWindow preview(Saver->Get(), mapped);
  EXPECT_TRUE(preview.IsVisible());
  EXPECT_EQ(preview.ClientRect(), Rect(0, 0, 64, 48));
  EXPECT_FALSE(TX11ForeignWindow(Saver->Get(), unmapped).IsVisible());
  EXPECT_FALSE(TX11ForeignWindow(Saver->Get(), 0).IsVisible());

  XDestroyWindow(Panel->Get(), mapped);
  XDestroyWindow(Panel->Get(), unmapped);
  XSync(Panel->Get(), False);
  // Gone: every call fails quietly.
  EXPECT_FALSE(preview.IsVisible());
  EXPECT_EQ(preview.ClientRect(), TRect{});
  const uint8_t pixel[4] = {1, 2, 3, 0};
  EXPECT_FALSE(preview.PutPicture(pixel, 4, 1, 1));
}

TEST_F(X11Windows, PicturesArriveInTheWindowPixelForPixel) {
  const Window window = MakeWindow(false, true, 8, 6);
  // A 5 x 3 picture with a padded stride: every pixel distinct.
  constexpr int W = 5, H = 3, Stride = 16;
  std::vector<uint8_t> picture(Stride * H, 0xEE);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = &picture[size_t(y * Stride + x * 3)];
      p[0] = uint8_t(10 * x + y);        // blue
      p[1] = uint8_t(100 + 10 * x + y);  // green
      p[2] = uint8_t(200 + 10 * x - y);  // red
    }
  TX11ForeignWindow preview(Saver->Get(), window);
  ASSERT_TRUE(preview.PutPicture(picture.data(), Stride, W, H, 2, 1));
  // A picture bigger than the window is clipped by the server, not refused.
  std::vector<uint8_t> big(size_t(30) * 3 * 30, 0);
  EXPECT_TRUE(preview.PutPicture(big.data(), 90, 30, 30, 6, 5));

  Display* d = Panel->Get();
  XImage* shot = XGetImage(d, window, 0, 0, 8, 6, AllPlanes, ZPixmap);
  ASSERT_NE(shot, nullptr);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const unsigned long pixel = XGetPixel(shot, x + 2, y + 1);
      const uint8_t* p = &picture[size_t(y * Stride + x * 3)];
      EXPECT_EQ(pixel & 0xff, p[0]) << x << "," << y;
      EXPECT_EQ((pixel >> 8) & 0xff, p[1]) << x << "," << y;
      EXPECT_EQ((pixel >> 16) & 0xff, p[2]) << x << "," << y;
    }
  EXPECT_EQ(XGetPixel(shot, 5, 5) & 0xffffff, 0u) << "the big black picture's corner";
  XDestroyImage(shot);
  XDestroyWindow(d, window);
  XSync(d, False);
}

// Frames presented one after another and read back, for each way a frame
// reaches the server: through shared memory or the connection (our choice,
// or a server without MIT-SHM), into a window of depth 24 or 32 (alpha).
struct TPresentCase {
  const char* Name;
  int Depth;
  bool AllowShm, ServerHasShm;
};

class PresentReadBack : public ::testing::TestWithParam<TPresentCase> {
 protected:
  // A private server of the case's kind, with a mapped 64 x 32 window of the case's depth.
  void SetUp() override {
    Server = std::make_unique<test::TPrivateXServer>("320x200x24", !GetParam().ServerHasShm);
    if (Server->Name.empty()) GTEST_SKIP() << "no X display for the X11 tests";
    Connection = std::make_unique<TX11Display>(Server->Name.c_str());
    ASSERT_TRUE(Connection->IsOpen());
    Display* d = Connection->Get();
    XVisualInfo info;
    ASSERT_TRUE(XMatchVisualInfo(d, DefaultScreen(d), GetParam().Depth, TrueColor, &info));
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(d, DefaultRootWindow(d), info.visual, AllocNone);
    Target = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 64, 32, 0, GetParam().Depth, InputOutput, info.visual,
                           CWColormap | CWBorderPixel | CWBackPixel, &attributes);
    XMapWindow(d, Target);
    XSync(d, False);
  }

  std::unique_ptr<test::TPrivateXServer> Server;
  std::unique_ptr<TX11Display> Connection;
  unsigned long Target = 0;
};

TEST_P(PresentReadBack, EveryFrameArrivesPixelForPixel) {
  const TPresentCase c = GetParam();
  Display* d = Connection->Get();
  const Window window = Target;
  test::TPrivateXServer& server = *Server;

  // An odd width, so rows end in the middle of the converter's blocks, and a padded stride.
  constexpr int W = 37, H = 9, Stride = W * 3 + 5;
  TX11Display own(server.Name.c_str());  // the saver's own connection, as in the preview
  TX11ForeignWindow preview(own.Get(), window, c.AllowShm);
  for (int frame = 0; frame < 3; ++frame) {
    std::vector<uint8_t> picture(Stride * H, 0xEE);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        uint8_t* p = &picture[size_t(y * Stride + x * 3)];
        p[0] = uint8_t(7 * x + y + 50 * frame);
        p[1] = uint8_t(100 + 3 * x + 11 * y + frame);
        p[2] = uint8_t(200 + 5 * x - y - 30 * frame);
      }
    ASSERT_TRUE(preview.PutPicture(picture.data(), Stride, W, H, 1, 2)) << "frame " << frame;
    EXPECT_EQ(preview.PresentsThroughShm(), c.AllowShm && c.ServerHasShm);
    XImage* shot = XGetImage(d, window, 0, 0, 64, 32, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const unsigned long pixel = XGetPixel(shot, x + 1, y + 2);
        const uint8_t* p = &picture[size_t(y * Stride + x * 3)];
        if ((pixel & 0xffffff) != (unsigned long)(p[0] | p[1] << 8 | p[2] << 16) && ++wrong <= 3)
          ADD_FAILURE() << "frame " << frame << " pixel " << x << "," << y << ": " << std::hex << pixel;
      }
    EXPECT_EQ(XGetPixel(shot, 0, 0) & 0xffffff, 0u) << "outside the picture the window stays as it was";
    XDestroyImage(shot);
  }
}

// Frames drawn straight into the window's own image: only through shared
// memory, and only into a window of depth 24, where our 32-bit pixels with
// their zero top byte are the server's; elsewhere there is no such image.
TEST_P(PresentReadBack, FramesDrawnInTheWindowsImageArrivePixelForPixel) {
  const TPresentCase c = GetParam();
  Display* d = Connection->Get();
  const Window window = Target;
  test::TPrivateXServer& server = *Server;

  TX11Display own(server.Name.c_str());
  TX11ForeignWindow preview(own.Get(), window, c.AllowShm);
  const bool expected = c.Depth == 24 && c.AllowShm && c.ServerHasShm;
  for (const auto& [w, h] : {std::pair{37, 9}, std::pair{64, 32}}) {  // a new size makes a new image
    uint8_t* memory = preview.FrameMemory(w, h);
    ASSERT_EQ(memory != nullptr, expected);
    if (!memory) return;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t pixel = uint32_t(uint8_t(7 * x + y)) | uint32_t(uint8_t(100 + 3 * x + 11 * y)) << 8 |
                               uint32_t(uint8_t(200 + w - y)) << 16;
        std::memcpy(memory + 4 * (y * w + x), &pixel, 4);
      }
    ASSERT_TRUE(preview.PutFrame());
    XImage* shot = XGetImage(d, window, 0, 0, 64, 32, AllPlanes, ZPixmap);
    ASSERT_NE(shot, nullptr);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, memory + 4 * (y * w + x), 4);
        if ((XGetPixel(shot, x, y) & 0xffffff) != pixel && ++wrong <= 3)
          ADD_FAILURE() << w << " x " << h << " pixel " << x << "," << y << ": " << std::hex << XGetPixel(shot, x, y);
      }
    XDestroyImage(shot);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PresentReadBack,
    ::testing::Values(TPresentCase{"Depth24Shm", 24, true, true}, TPresentCase{"Depth24Socket", 24, false, true},
                      TPresentCase{"Depth24ServerWithoutShm", 24, true, false},
                      TPresentCase{"Depth32Shm", 32, true, true}, TPresentCase{"Depth32Socket", 32, false, true}),
    [](const ::testing::TestParamInfo<TPresentCase>& info) { return std::string(info.param.Name); });

// A 16-bit server (5-6-5) takes the general conversion: each channel keeps its top bits.
TEST(X11Windows16, PicturesAreConvertedToTheServersVisual) {
  test::TPrivateXServer server("320x200x16");
  if (server.Name.empty()) GTEST_SKIP() << "no X display for the X11 tests";
  TX11Display display(server.Name.c_str());
  ASSERT_TRUE(display.IsOpen());
  Display* d = display.Get();
  ASSERT_EQ(DefaultDepth(d, DefaultScreen(d)), 16);
  const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 4, 1, 0, 0, 0);
  XMapWindow(d, window);
  XSync(d, False);
  const uint8_t row[12] = {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x18, 0x24, 0x88};
  ASSERT_TRUE(TX11ForeignWindow(d, window).PutPicture(row, 12, 4, 1));
  XImage* shot = XGetImage(d, window, 0, 0, 4, 1, AllPlanes, ZPixmap);
  ASSERT_NE(shot, nullptr);
  const unsigned long expected[] = {0x001F, 0x07E0, 0xF800, (0x88 >> 3) << 11 | (0x24 >> 2) << 5 | (0x18 >> 3)};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(XGetPixel(shot, x, 0), expected[x]) << x;
  XDestroyImage(shot);
}

}  // namespace
}  // namespace nocturne
