// The loading screen on Qt's platform of the test run (offscreen in the
// suite): its window, the hidden cursor, banners on Image, keys handed on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <memory>
#include <vector>

#include "platform/keys.h"
#include "support/qt_app_suite.h"
#include "ui/splash_form.h"

namespace nocturne {
namespace {

// A font with fixed sizes: the width is the text length times points over 5 and the height is
// points. At 50 points "pacman" measures 6 * 50 / 5 = 60 by 50, which is where the banner test
// gets its 60 and 50.
class TFixedFont final : public IBannerFont {
 public:
  TTextExtent Measure(const std::string& text, int32_t points) override {
    return {int32_t(text.size()) * points / 5, points};
  }
  // The mask is exactly the measured box, with every byte set to 1, so each pixel of the box gets
  // the same value.
  TGlyphMask Render(const std::string& text, int32_t points) override {
    const TTextExtent e = Measure(text, points);
    return {e.Width, e.Height, std::vector<uint8_t>(size_t(e.Width * e.Height), 1)};
  }
};

class SplashForm : public test::TQtAppSuite {
 protected:
  void SetUp() override {
    // The form is built without being shown. The tests read the hidden cursor and the picture size
    // straight from construction.
    Form = std::make_unique<TSplashForm>(std::make_unique<TFixedFont>(), false);
    // The form is expected to cover the primary screen, so the tests compare against this size
    // rather than fixed numbers.
    Screen = QGuiApplication::primaryScreen()->geometry().size();
  }
  // sendEvent delivers the key at once, so the handler has run before Press returns and no event
  // loop is needed.
  static void Press(QWidget& w, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
  }
  std::unique_ptr<TSplashForm> Form;
  QSize Screen;
};

TEST_F(SplashForm, CoversTheScreenInBlackWithoutBorderOrCursor) {
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Nocturne ScreenSaver"));
  EXPECT_TRUE(Form->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(Form->size(), Screen);
  EXPECT_EQ(Form->Image().geometry(), QRect(QPoint(0, 0), Screen));
  TBitmap& picture = Form->Image().Picture();
  ASSERT_EQ(picture.Width(), Screen.width());
  ASSERT_EQ(picture.Height(), Screen.height());
  // The first byte of the middle row stands for the picture being black before any banner is
  // drawn.
  EXPECT_EQ(picture.ScanLine(picture.Height() / 2)[0], 0);
  // The blank cursor is already overridden straight after construction, before show().
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
}

TEST_F(SplashForm, ClosingOrDestroyingGivesTheCursorBackOnce) {
  Form->show();
  // Close gives the cursor back: Qt's override stack is empty afterwards.
  Form->Close();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  Form.reset();
  // Destroying a closed form must not pop again. A second restore would undo an override pushed by
  // someone else.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "no second restore";
  {
    // A form that is never shown or closed still restores the cursor it hid, in its destructor.
    TSplashForm never(std::make_unique<TFixedFont>(), false);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SplashForm, BannersDrawOnImageAndReportTheirFont) {
  Form->show();
  // On an 800 pixel high screen the returned row is (800 - 100) / 2 = 350.
  const int y = Form->DrawBanner("pacman", RGBColor(255, 0, 0), RGBColor(255, 0, 0), true, -1);
  // The fixed font is 50 pixels high at 50 points.
  EXPECT_EQ(y, (Screen.height() - 100) / 2);
  EXPECT_EQ(Form->LastTextHeight(), 50);
  const TBitmap& picture = Form->Image().Picture();
  // "pacman" is 60 pixels wide in the fixed font, so a centred banner starts here. The pixel just
  // left of it must stay black.
  const int x = (Screen.width() - 60) / 2;
  // The row is read as PixelTriple, so index x is pixel x.
  const auto* row = reinterpret_cast<const PixelTriple*>(picture.ScanLine(y));
  EXPECT_EQ(row[x], MakeTriple(255, 0, 0));
  EXPECT_EQ(row[x - 1], MakeTriple(0, 0, 0));
  // What Image shows is what its picture holds.
  const QImage shown = Form->Image().grab().toImage();
  EXPECT_EQ(shown.pixelColor(x, y), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(x - 1, y), QColor(0, 0, 0));
}

TEST_F(SplashForm, KeysReachTheHandlerAsVirtualKeyCodes) {
  std::vector<int> keys;
  Form->SetKeyHandler([&](int key) { keys.push_back(key); });
  // Shift is pressed too, but the expected list has no entry for it: a modifier alone is not
  // handed on.
  for (int key : {int(Qt::Key_Escape), int(Qt::Key_N), int(Qt::Key_3), int(Qt::Key_Shift)})
    Press(*Form, key);
  EXPECT_EQ(keys, (std::vector<int>{vk::Escape, vk::N, vk::Key3}));
}

}  // namespace
}  // namespace nocturne
