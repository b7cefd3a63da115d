// Draws the Rizavir's three frames (32 x 39, facing right, on black) from the
// pixel art below and writes them as frame1.png ... frame3.png. The pictures
// are committed; run this only to change them:
//   ninja -C <build> make_sprite_frames && <build>/assets/make_sprite_frames <source>/assets/sprite
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Pure black is see-through in the sprite window, so the outline is a very
// dark brown instead.
QRgb Colour(char c) {
  switch (c) {
    case 'o': return qRgb(36, 20, 12);     // outline
    case 'r': return qRgb(222, 40, 40);    // cap
    case 'h': return qRgb(120, 62, 22);    // hair
    case 's': return qRgb(250, 196, 148);  // skin
    case 'e': return qRgb(30, 30, 90);     // eye
    case 'b': return qRgb(60, 110, 232);   // shirt
    case 'w': return qRgb(250, 250, 250);  // shirt stripe
    case 'p': return qRgb(150, 88, 40);    // trousers
    case 'k': return qRgb(96, 52, 22);     // shoes
    default: return qRgb(0, 0, 0);
  }
}

const std::vector<const char*> Head = {
    "....ooooo.......",
    "...orrrrroo.....",
    "..orrrrrrrroo...",
    "..orrrrrrrrrro..",
    "..ohhssssoooo...",
    "..ohsssseso.....",
    "..ohssssssso....",
    "..oossssssso....",
    "...ossssooo.....",
    "....oooso.......",
};

// Striding: front leg reaching forward, back leg pushing off, arms swinging.
const std::vector<const char*> Stride = {
    "...obbbbbo......",
    "..obwwwwbbo.....",
    ".obbbbbbbbbo....",
    ".osobwwwwbsso...",
    ".ossobbbbo.sso..",
    "..oo.obbbbo.oo..",
    "....oppppppo....",
    "....opppppppo...",
    "...opppoopppo...",
    "..opppo..oppo...",
    ".opppo....oppo..",
    ".oppo......oppo.",
    "okko.......okkko",
    "okkko......okkko",
    "ooooo......ooooo",
};

// Legs together, arms at the sides: the standing frame.
const std::vector<const char*> Standing = {
    "...obbbbbo......",
    "..obwwwwbbo.....",
    "..obbbbbbbo.....",
    "..osbwwwwbso....",
    "..osbbbbbbso....",
    "..oobbbbbboo....",
    "...opppppppo....",
    "...opppppppo....",
    "...oppppoppo....",
    "...oppo.oppo....",
    "...oppo.oppo....",
    "...oppo.oppo....",
    "...okko.okko....",
    "...okkkookkko...",
    "...oooooooooo...",
};

// The other stride: legs crossing under the body, arms the other way.
const std::vector<const char*> OtherStride = {
    "...obbbbbo......",
    "..obwwwwbbo.....",
    "..obbbbbbbo.....",
    ".osbwwwwbbo.....",
    "oss.obbbboso....",
    "oo..obbbbosso...",
    "....opppppoo....",
    "....oppppppo....",
    "....opppoppo....",
    "...opppo.oppo...",
    "...oppo..oppo...",
    "..oppo....oppo..",
    ".okko.....okkko.",
    ".okkko....okkko.",
    ".ooooo....ooooo.",
};

constexpr int Width = 32, Height = 39;
constexpr int Left = 8;          // column of the art's left edge
constexpr int BottomRow = 36;    // feet on the platform; rows 37-38 stay black

bool Draw(const std::vector<const char*>& body, QImage& image) {
  std::vector<const char*> rows = Head;
  rows.insert(rows.end(), body.begin(), body.end());
  image = QImage(Width, Height, QImage::Format_RGB32);
  image.fill(Qt::black);
  const int top = BottomRow + 1 - int(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    if (std::strlen(rows[r]) != 16) {
      std::fprintf(stderr, "art row %zu is not 16 wide: '%s'\n", r, rows[r]);
      return false;
    }
    for (int c = 0; c < 16; ++c) image.setPixel(Left + c, top + int(r), Colour(rows[r][c]));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  const std::vector<const char*>* bodies[] = {&Stride, &Standing, &OtherStride};
  for (int i = 0; i < 3; ++i) {
    QImage frame;
    const QString path = dir + QStringLiteral("/frame%1.png").arg(i + 1);
    if (!Draw(*bodies[i], frame) || !frame.save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
