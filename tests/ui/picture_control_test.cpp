// The picture control's present: its bitmap written into Qt's backing store
// (what the xcb platform then puts to the server), black margins, and the
// same picture when the control is rendered elsewhere (grab).
#include "ui/picture_control.h"

#include <QBackingStore>
#include <QImage>

#include "support/qt_app_suite.h"

namespace nocturne {
namespace {

class PictureControl : public test::TQtAppSuite {
 protected:
  // Every pixel distinct; an odd width, so rows end inside the converter's blocks.
  static void Paint(TBitmap& bitmap, int32_t w, int32_t h, int seed) {
    bitmap.SetSize(w, h);
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* row = bitmap.ScanLine(y);
      for (int32_t x = 0; x < w; ++x) {
        row[3 * x] = uint8_t(9 * x + y + seed);
        row[3 * x + 1] = uint8_t(100 + 4 * x + 13 * y);
        row[3 * x + 2] = uint8_t(250 - 3 * x - y * seed);
      }
    }
  }
  static QRgb Expected(const TBitmap& bitmap, int32_t x, int32_t y) {
    const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
    return qRgb(p[2], p[1], p[0]);
  }
};

TEST_F(PictureControl, FramesReachTheBackingStoreWithBlackMargins) {
  QWidget window;
  window.resize(60, 40);
  auto* control = new TPictureControl(&window);
  control->setGeometry(5, 7, 31, 20);
  window.show();
  QApplication::processEvents();
  for (int seed : {1, 2}) {
    Paint(control->Picture(), 27, 17, seed);  // smaller than the control: margins right and below
    control->Repaint();
    auto* store = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
    ASSERT_NE(store, nullptr);
    ASSERT_GE(store->width(), 36);
    ASSERT_GE(store->height(), 27);
    const QImage shown = store->copy(5, 7, 31, 20);
    int wrong = 0;
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = 0; x < 31; ++x) {
        const QRgb expected = x < 27 && y < 17 ? Expected(control->Picture(), x, y) : qRgb(0, 0, 0);
        if (shown.pixel(x, y) != expected && ++wrong <= 3)
          ADD_FAILURE() << "frame " << seed << " pixel " << x << "," << y << ": " << std::hex << shown.pixel(x, y)
                        << " not " << expected;
      }
  }
  // A grab paints on its own device and must show the same.
  const QImage grabbed = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(grabbed.size(), QSize(31, 20));
  EXPECT_EQ(grabbed.pixel(3, 4), Expected(control->Picture(), 3, 4));
  EXPECT_EQ(grabbed.pixel(30, 19), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace nocturne
