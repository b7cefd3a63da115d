// Draws original artwork for the demo cabinet's games and packs it into the
// six art archives beside its emulator: cabinets, flyers, marquees, titles,
// control panels and snapshots, one PNG per game in each.
// Usage: make_demo_art <cabinet folder> <game>...
#include <png.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct TRgb {
  uint8_t R, G, B;
};

// A picture in memory, rows of red, green, blue bytes from the top.
class TCanvasRgb {
 public:
  // Pixels start zeroed, so a new canvas is black; it holds W * H * 3 bytes, 230,400 for 320 x
  // 240.
  TCanvasRgb(int w, int h) : W(w), H(h), Pixels(size_t(w) * size_t(h) * 3) {}
  int W, H;
  std::vector<uint8_t> Pixels;

  // Points off the canvas are dropped, so Box, Disc and Text may draw partly past the edges. Pixel
  // (x, y) starts at byte (y * W + x) * 3; on a 320-wide canvas, (2, 1) starts at byte 966.
  void Put(int x, int y, TRgb c) {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    uint8_t* p = &Pixels[(size_t(y) * size_t(W) + size_t(x)) * 3];
    p[0] = c.R, p[1] = c.G, p[2] = c.B;
  }
  // Half-open: column x1 and row y1 are not drawn. Both ranges are clipped to the canvas first,
  // and an empty or inverted box draws nothing.
  void Box(int x0, int y0, int x1, int y1, TRgb c) {
    for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(W, x1); ++x) Put(x, y, c);
  }
  // Scans the (2r + 1)-square around the centre and fills each point whose squared distance is at
  // most r * r; Put clips whatever lies off the canvas.
  void Disc(int cx, int cy, int r, TRgb c) {
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Put(x, y, c);
  }
  // A vertical blend from top to bottom colour.
  void Gradient(TRgb top, TRgb bottom) {
    for (int y = 0; y < H; ++y) {
      // t runs from 0 to 255 down the rows. With H = 240, row 239 gives 239 * 255 / 239 = 255,
      // exactly the bottom colour. A one-row canvas takes the top colour and so avoids dividing by
      // zero.
      const int t = H > 1 ? y * 255 / (H - 1) : 0;
      // The arithmetic is done in int, so a darker bottom colour (a negative difference) still
      // gives a value between the two ends before it is narrowed to a byte.
      const TRgb c{uint8_t(top.R + (bottom.R - top.R) * t / 255),
                   uint8_t(top.G + (bottom.G - top.G) * t / 255),
                   uint8_t(top.B + (bottom.B - top.B) * t / 255)};
      Box(0, y, W, y + 1, c);
    }
  }
};

// Our own 5 x 7 pixel font: each glyph is seven rows of five bits, high bit left.
struct TGlyph {
  char Ch;
  uint8_t Rows[7];
};
constexpr TGlyph kFont[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {30, 1, 1, 14, 1, 1, 30}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'!', {4, 4, 4, 4, 4, 0, 4}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// Lower case letters use the upper case glyphs. Any other character missing from kFont gives
// nullptr; the lookup is a linear scan.
const TGlyph* FindGlyph(char c) {
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  for (const TGlyph& g : kFont)
    if (g.Ch == c) return &g;
  return nullptr;
}

// Each glyph takes 5 columns plus a 1-column gap, and the last gap is not counted: "PONG" at scale
// 8 is 4 * 48 - 8 = 184 pixels.
int TextWidth(const std::string& text, int scale) { return int(text.size()) * 6 * scale - scale; }

void Text(TCanvasRgb& pic, const std::string& text, int x, int y, int scale, TRgb c) {
  for (char ch : text) {
    // A character with no glyph draws nothing but still advances 6 * scale. For those that have
    // one, 16 >> col tests bit 4 for the leftmost column down to bit 0, and each set bit becomes a
    // scale by scale box.
    if (const TGlyph* g = FindGlyph(ch))
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->Rows[row] & (16 >> col)) pic.Box(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, c);
    x += 6 * scale;
  }
}

// Centred text with a drop shadow, as large as fits the width.
void Title(TCanvasRgb& pic, const std::string& text, int y, int maxScale, TRgb c, TRgb shadow) {
  // Shrinks from maxScale until the text fits 90% of the width, stopping at 1. On a 320-wide
  // picture the limit is 288: a ten-letter name needs 472 at scale 8 and still 295 at 5, so it is
  // drawn at 4, 236 wide.
  int scale = maxScale;
  while (scale > 1 && TextWidth(text, scale) > pic.W * 9 / 10) --scale;
  // For 236 pixels that is (320 - 236) / 2 = 42. Text still too wide at scale 1 gets a negative x,
  // and Put clips both sides.
  const int x = (pic.W - TextWidth(text, scale)) / 2;
  // The shadow is drawn first so the text covers it. It is offset down and right by a third of the
  // scale, at least 1 pixel.
  Text(pic, text, x + std::max(1, scale / 3), y + std::max(1, scale / 3), scale, shadow);
  Text(pic, text, x, y, scale, c);
}

// Each game gets its own colours, derived from its name.
struct TPalette {
  TRgb Main, Accent, Dark, Light;
};
TPalette PaletteFor(const std::string& game) {
  // Each byte is XORed in and the result multiplied, wrapping at 32 bits. The same name therefore
  // gives the same palette in all six archives.
  uint32_t h = 2166136261u;
  for (unsigned char ch : game) h = (h ^ ch) * 16777619u;
  // Three cosines 120 degrees apart make a colour wheel: at 0 degrees red is 1 and green and blue
  // are 0.25, so light 1.0 gives (255, 63, 63). light scales all three channels.
  const auto hue = [](double deg, double light) {
    const double r = 0.5 + 0.5 * std::cos((deg) * std::numbers::pi / 180), g = 0.5 + 0.5 * std::cos((deg - 120) * std::numbers::pi / 180),
                 b = 0.5 + 0.5 * std::cos((deg + 120) * std::numbers::pi / 180);
    return TRgb{uint8_t(255 * r * light), uint8_t(255 * g * light), uint8_t(255 * b * light)};
  };
  // base is 0..359. Accent is 150 degrees further round the wheel, and Dark is the same hue at a
  // quarter of the light, (63, 15, 15) in the example above. Light is a fixed near-white.
  const double base = h % 360;
  return {hue(base, 1.0), hue(base + 150, 1.0), hue(base, 0.25), TRgb{250, 250, 235}};
}

const TRgb kBlack{0, 0, 0}, kWhite{255, 255, 255};

// A screen of the game in play.
TCanvasRgb Snapshot(const std::string& game, const TPalette& p) {
  TCanvasRgb pic(320, 240);
  // The match is case-sensitive: names containing "break" get the brick wall, all others the court
  // with centre line and paddles.
  const bool bricks = game.find("break") != std::string::npos;
  if (bricks) {
    const TRgb rows[] = {{220, 40, 40}, {230, 140, 30}, {40, 180, 60}, {230, 220, 40}};
    // Eight rows of fourteen 20 x 7 bricks on a 22 x 9 pitch. rows[r / 2] gives each colour to two
    // rows, and the last brick ends at x = 312, inside the width.
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 14; ++b) pic.Box(6 + b * 22, 40 + r * 9, 6 + b * 22 + 20, 40 + r * 9 + 7, rows[r / 2]);
    pic.Box(140, 220, 180, 226, kWhite);
    pic.Box(200, 150, 205, 155, kWhite);
    Text(pic, "1", 20, 8, 3, kWhite);
    Text(pic, "042", 240, 8, 3, kWhite);
  } else {
    for (int y = 0; y < 240; y += 16) pic.Box(158, y, 162, y + 9, p.Light);
    pic.Box(16, 90, 22, 130, p.Light);
    pic.Box(298, 60, 304, 100, p.Light);
    pic.Box(200, 120, 206, 126, p.Light);
    Text(pic, "3", 110, 12, 4, p.Light);
    Text(pic, "5", 186, 12, 4, p.Light);
    // Names containing "rebound" also get a floor strip in the main colour across the bottom 10
    // rows.
    if (game.find("rebound") != std::string::npos) pic.Box(0, 230, 320, 240, p.Main);
  }
  return pic;
}

// The title screen with the name large.
TCanvasRgb TitleScreen(const std::string& game, const TPalette& p) {
  TCanvasRgb pic(320, 240);
  pic.Gradient(p.Dark, kBlack);
  // Forty dots, placed by stepping 73 and 151 modulo the canvas size.
  for (int i = 0; i < 40; ++i) pic.Put((i * 73) % 320, (i * 151) % 240, p.Light);
  Title(pic, game, 70, 8, p.Main, p.Accent);
  Title(pic, "INSERT COIN", 170, 2, p.Light, kBlack);
  return pic;
}

// The lit strip above the cabinet's screen.
TCanvasRgb Marquee(const std::string& game, const TPalette& p) {
  TCanvasRgb pic(480, 120);
  pic.Gradient(p.Main, p.Dark);
  for (int x = 0; x < 480; x += 24) pic.Disc(x + 12, 10, 4, p.Light);
  for (int x = 0; x < 480; x += 24) pic.Disc(x + 12, 110, 4, p.Light);
  Title(pic, game, 40, 6, kWhite, kBlack);
  return pic;
}

// A poster with big shapes and the game's name.
TCanvasRgb Flyer(const std::string& game, const TPalette& p) {
  TCanvasRgb pic(300, 420);
  pic.Gradient(p.Accent, p.Dark);
  pic.Disc(220, 120, 90, p.Main);
  pic.Disc(80, 260, 60, p.Light);
  pic.Disc(80, 260, 40, p.Accent);
  Title(pic, game, 330, 7, kWhite, kBlack);
  Title(pic, "1 OR 2 PLAYERS", 390, 2, p.Light, kBlack);
  return pic;
}

// The cabinet seen from the front: side art, screen, marquee, control shelf.
TCanvasRgb Cabinet(const std::string& game, const TPalette& p) {
  TCanvasRgb pic(240, 400);
  pic.Gradient(TRgb{40, 40, 48}, TRgb{10, 10, 14});
  pic.Box(30, 20, 210, 390, p.Dark);
  pic.Box(30, 20, 42, 390, p.Main);
  pic.Box(198, 20, 210, 390, p.Main);
  pic.Box(42, 30, 198, 80, p.Accent);
  Title(pic, game, 48, 3, kWhite, kBlack);
  pic.Box(56, 100, 184, 200, kBlack);
  pic.Box(66, 140, 70, 160, p.Light);
  pic.Box(170, 130, 174, 150, p.Light);
  pic.Box(118, 150, 122, 154, p.Light);
  pic.Box(36, 220, 204, 250, p.Main);
  pic.Disc(80, 232, 6, kBlack);
  pic.Disc(150, 235, 6, p.Accent);
  pic.Box(100, 320, 140, 340, TRgb{200, 180, 60});
  return pic;
}

// The control panel: a knob or stick for each player and the start buttons.
TCanvasRgb ControlPanel(const std::string& game, const TPalette& p) {
  TCanvasRgb pic(400, 160);
  pic.Gradient(p.Main, p.Dark);
  pic.Box(0, 0, 400, 6, kBlack);
  pic.Disc(80, 90, 30, kBlack);
  pic.Disc(80, 90, 22, p.Light);
  pic.Disc(320, 90, 30, kBlack);
  pic.Disc(320, 90, 22, p.Light);
  pic.Disc(180, 100, 12, TRgb{230, 40, 40});
  pic.Disc(220, 100, 12, TRgb{40, 120, 230});
  Title(pic, game, 20, 3, kWhite, kBlack);
  Text(pic, "1P", 170, 125, 2, kWhite);
  Text(pic, "2P", 210, 125, 2, kWhite);
  return pic;
}

// libpng reports errors by longjmp back to this setjmp, which frees both structs and returns an
// empty vector. The same happens when either struct cannot be made.
std::vector<uint8_t> EncodePng(const TCanvasRgb& pic) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  // Every chunk libpng produces is appended to out by this callback; no flush function is needed
  // for memory.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, png_uint_32(pic.W), png_uint_32(pic.H), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Canvas rows are already packed 8-bit RGB with no padding, matching the header above, so each
  // row goes straight from Pixels. The const_cast is there only because png_write_row takes a
  // non-const pointer.
  for (int y = 0; y < pic.H; ++y)
    png_write_row(png, const_cast<png_bytep>(&pic.Pixels[size_t(y) * size_t(pic.W) * 3]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct TKind {
  const char* Archive;
  TCanvasRgb (*Draw)(const std::string&, const TPalette&);
};
// The archive paths are relative to the cabinet folder; each is paired with the drawing used for
// every game in it.
constexpr TKind kKinds[] = {
    {"cabinets/cabinets.zip", Cabinet}, {"flyers/flyers.zip", Flyer},   {"marquees/marquees.zip", Marquee},
    {"titles/titles.zip", TitleScreen}, {"cpanels/cpanels.zip", ControlPanel}, {"snap/snap.zip", Snapshot},
};

bool WriteArchive(const std::filesystem::path& file, const std::vector<std::string>& games,
                  TCanvasRgb (*draw)(const std::string&, const TPalette&)) {
  std::filesystem::create_directories(file.parent_path());
  int error = 0;
  // ZIP_TRUNCATE drops the entries of an existing archive, so each run leaves only the games named
  // on this command line.
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  for (const std::string& game : games) {
    const std::vector<uint8_t> png = EncodePng(draw(game, PaletteFor(game)));
    // libzip takes the buffer over (freed when the archive is written).
    void* copy = malloc(png.size());
    // A failed allocation skips this game and goes on with the rest.
    if (!copy) continue;
    std::copy(png.begin(), png.end(), static_cast<uint8_t*>(copy));
    zip_source_t* source = zip_source_buffer(archive, copy, png.size(), 1);
    // Entries are named "<game>.png"; ZIP_FL_OVERWRITE lets a game named twice replace its first
    // entry rather than fail.
    if (!source || zip_file_add(archive, (game + ".png").c_str(), source, ZIP_FL_OVERWRITE) < 0) {
      if (source) zip_source_free(source);
      // Gives up the archive without writing it, so the file on disk is left as it was.
      zip_discard(archive);
      return false;
    }
  }
  // The entries are compressed and written only here, so a write failure shows up at this point.
  return zip_close(archive) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <cabinet folder> <game>...\n", argv[0]);
    return 2;
  }
  const std::filesystem::path cabinet = argv[1];
  // Every argument after the folder is a game name, used as given for the entry name, the palette
  // and the drawn text.
  const std::vector<std::string> games(argv + 2, argv + argc);
  for (const TKind& kind : kKinds) {
    // The first archive that fails stops the run with exit 1; archives written before it remain.
    if (!WriteArchive(cabinet / kind.Archive, games, kind.Draw)) {
      std::fprintf(stderr, "could not write %s\n", (cabinet / kind.Archive).c_str());
      return 1;
    }
  }
  return 0;
}
