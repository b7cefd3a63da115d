// Draws the settings window's built-in artwork and writes it into the assets
// folder. The pictures are committed; run this only to change them:
//   ninja -C <build> make_window_art && <build>/assets/make_window_art <source>/assets
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <cstdio>

namespace {

// A light arcade hall: a row of cabinets with glowing screens, a maze and a few
// space invaders on the wall, then washed out toward white so that navy and
// red labels stay readable on it.
QImage Background() {
  QImage image(500, 423, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient wall(0, 0, 0, 423);
  wall.setColorAt(0, QColor(40, 30, 90));
  wall.setColorAt(0.7, QColor(90, 40, 110));
  wall.setColorAt(1, QColor(30, 20, 40));
  p.fillRect(image.rect(), wall);

  // Maze on the back wall.
  p.setPen(QPen(QColor(60, 90, 255), 4));
  for (int i = 0; i < 6; ++i) {
    const int y = 20 + i * 24;
    p.drawLine(20 + (i % 2) * 40, y, 480 - (i % 3) * 50, y);
    p.drawLine(20 + i * 80, y, 20 + i * 80, y + 24);
  }
  p.setBrush(QColor(255, 230, 120));
  p.setPen(Qt::NoPen);
  for (int x = 30; x < 480; x += 22) p.drawEllipse(QPointF(x, 32 + (x / 22 % 5) * 24), 3, 3);

  // Invaders: 8 x 6 pixel figures blown up to 4 x 4 blocks.
  static const char* invader[] = {"..#..#..", ".######.", "##.##.##", "########", "#.#..#.#",
                                  "..#..#.."};
  const QColor invaderColours[] = {QColor(120, 255, 120), QColor(255, 120, 200),
                                   QColor(120, 220, 255)};
  for (int n = 0; n < 6; ++n) {
    p.setBrush(invaderColours[n % 3]);
    const int ox = 40 + n * 75, oy = 160 + (n % 2) * 14;
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 8; ++c)
        if (invader[r][c] == '#') p.drawRect(ox + c * 4, oy + r * 4, 4, 4);
  }

  // Floor.
  p.fillRect(0, 360, 500, 63, QColor(50, 30, 30));
  p.setPen(QPen(QColor(90, 60, 60), 2));
  for (int x = -200; x < 500; x += 40) p.drawLine(x, 423, x + 200, 360);

  // Cabinets.
  const QColor bodies[] = {QColor(200, 40, 40), QColor(40, 120, 220), QColor(250, 190, 30),
                           QColor(60, 170, 80), QColor(160, 60, 200)};
  for (int i = 0; i < 5; ++i) {
    const qreal x = 18 + i * 96;
    QPolygonF body;
    body << QPointF(x, 380) << QPointF(x, 215) << QPointF(x + 12, 200) << QPointF(x + 70, 200)
         << QPointF(x + 70, 250) << QPointF(x + 80, 300) << QPointF(x + 72, 312)
         << QPointF(x + 72, 380);
    p.setPen(QPen(QColor(20, 10, 10), 2));
    p.setBrush(bodies[i]);
    p.drawPolygon(body);
    p.setBrush(QColor(20, 20, 30));
    p.drawRect(QRectF(x + 6, 204, 58, 12));  // marquee
    QLinearGradient glow(x, 222, x, 290);
    glow.setColorAt(0, QColor(140, 255, 255));
    glow.setColorAt(1, QColor(20, 80, 160));
    p.setBrush(glow);
    p.drawRect(QRectF(x + 10, 224, 52, 60));  // screen
    p.setBrush(QColor(240, 240, 240));
    p.drawEllipse(QPointF(x + 30, 300), 4, 4);  // joystick ball
    p.setBrush(QColor(255, 60, 60));
    p.drawEllipse(QPointF(x + 50, 302), 3, 3);
    p.drawEllipse(QPointF(x + 60, 302), 3, 3);
  }
  p.end();

  // Fade: three quarters of the way to white.
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = row[x];
      row[x] = qRgb(255 - (255 - qRed(c)) / 4, 255 - (255 - qGreen(c)) / 4,
                    255 - (255 - qBlue(c)) / 4);
    }
  }
  return image;
}

QImage OpenFolder() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QColor(120, 90, 0));
  p.setBrush(QColor(230, 190, 60));
  p.drawRect(1, 4, 12, 10);                         // back of the folder
  p.drawRect(1, 3, 5, 1);                           // tab
  QPolygon flap;
  flap << QPoint(3, 8) << QPoint(15, 8) << QPoint(12, 14) << QPoint(1, 14);
  p.setBrush(QColor(255, 225, 110));
  p.drawPolygon(flap);                              // the open front
  return image;
}

QImage NewDocument() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  QPolygon page;
  page << QPoint(3, 1) << QPoint(10, 1) << QPoint(13, 4) << QPoint(13, 14) << QPoint(3, 14);
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::white);
  p.drawPolygon(page);
  p.drawLine(10, 1, 10, 4);
  p.drawLine(10, 4, 13, 4);
  p.setPen(QColor(150, 150, 150));
  for (int y = 7; y <= 11; y += 2) p.drawLine(5, y, 11, y);
  p.setPen(QColor(230, 180, 0));  // the spark of something new
  p.drawLine(1, 2, 3, 4);
  p.drawLine(3, 2, 1, 4);
  return image;
}

// The sprite's stage: a red riveted girder along the bottom, an oil drum on its
// left end and a ladder rising at its right end, on black. The sprite walks
// with its feet on the girder's top edge (row 41).
QImage PlatformScene() {
  QImage image(241, 60, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  const QColor girder(230, 40, 80);
  p.fillRect(0, 41, 241, 2, girder);
  p.fillRect(0, 50, 241, 2, girder);
  p.setPen(girder);
  for (int x = 0; x < 241; x += 8) {
    p.drawLine(x, 43, x + 4, 49);
    p.drawLine(x + 4, 49, x + 8, 43);
  }
  // Ladder at the right end, from above the scene down to the girder.
  const QColor ladder(60, 220, 230);
  p.fillRect(216, 0, 2, 41, ladder);
  p.fillRect(232, 0, 2, 41, ladder);
  for (int y = 4; y < 41; y += 6) p.fillRect(218, y, 14, 2, ladder);
  // Oil drum on the left end.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 80, 220));
  p.drawRect(4, 19, 22, 22);
  p.setBrush(QColor(120, 160, 255));
  p.drawRect(4, 23, 22, 2);
  p.drawRect(4, 35, 22, 2);
  p.drawEllipse(QRectF(4, 16, 22, 6));
  p.setPen(QColor(255, 255, 255));
  QFont font("Liberation Sans", 5, QFont::Bold);
  font.setPixelSize(7);
  p.setFont(font);
  p.drawText(QRect(4, 26, 22, 9), Qt::AlignCenter, "OIL");
  // Flames licking out of the drum.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 170, 0));
  QPolygonF flame;
  flame << QPointF(7, 18) << QPointF(10, 8) << QPointF(13, 15) << QPointF(16, 6)
        << QPointF(19, 14) << QPointF(22, 9) << QPointF(24, 18);
  p.drawPolygon(flame);
  return image;
}

bool Save(const QImage& image, const QString& path, const char* format, int quality = -1) {
  if (image.save(path, format, quality)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  const bool ok = Save(Background(), dir + "/window_background.jpg", "JPG", 88) &&
                  Save(OpenFolder(), dir + "/open_folder.png", "PNG") &&
                  Save(NewDocument(), dir + "/new_document.png", "PNG") &&
                  Save(PlatformScene(), dir + "/platform_scene.png", "PNG");
  return ok ? 0 : 1;
}
