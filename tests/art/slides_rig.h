#pragma once
// The fixture of the slide, squeeze, slice, push and split tests: a picture
// control showing a patterned old picture, a picture source that hands out
// patterned new and further pictures of the area's size, and frames compared
// with a layout that says which picture each pixel shows, and from where.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "art/art_rig.h"

namespace nocturne::test {

constexpr TColor kOld = RGBColor(30, 60, 90);      // on the screen before
constexpr TColor kNew = RGBColor(200, 10, 10);     // the effect's new picture
constexpr TColor kSecond = RGBColor(10, 200, 10);  // the next picture asked for
constexpr TColor kThird = RGBColor(10, 10, 200);   // and the one after

// Which picture a frame shows at (x, y): 'o' old, 'n' new, 's' second, 't' third, 'b' black.
// A layout that shows a picture moved sets x and y to the pixel of the picture shown there.
using TLayout = std::function<char(int32_t& x, int32_t& y)>;

class SlideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Effects.Control = &Control;
    Effects.Colours = {kNew, kSecond, kThird};
    Effects.Patterns = true;
    Control.KeepFrames = true;
    Use(64, 48);
  }
  void Use(int32_t w, int32_t h) {
    Control.W = Effects.PictureW = w;
    Control.H = Effects.PictureH = h;
    if (Solid)
      FillSolid(Control.Picture(), w, h, kOld);
    else
      FillPattern(Control.Picture(), w, h, kOld);
    Control.Frames.clear();
  }
  void Run(const char* effect, const std::vector<std::pair<int32_t, int32_t>>& draws) {
    Control.Frames.clear();
    Effects.Requests.clear();
    ProgramRandom().SetSeed(SeedGiving(draws));
    Effects.RunEffect(Effects.DrawList().Find(effect));
  }
  // The frame a layout describes, with every picture patterned at the area's size.
  std::vector<uint8_t> Expected(const TLayout& layout) const {
    const int32_t w = Control.W, h = Control.H;
    std::vector<TBitmap> pictures(Letters.size());
    for (size_t i = 0; i < Letters.size(); ++i)
      if (Solid)
        FillSolid(pictures[i], w, h, LetterColours[i]);
      else
        FillPattern(pictures[i], w, h, LetterColours[i]);
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        int32_t sx = x, sy = y;
        const char c = layout(sx, sy);
        PixelTriple p{0, 0, 0};
        if (c != 'b') p = PixelAt(pictures[Letters.find(c)], sx, sy);
        out.insert(out.end(), {p.Blue, p.Green, p.Red});
      }
    return out;
  }
  // Where a frame differs from a layout first, for the failure message.
  std::string Mismatch(const std::vector<uint8_t>& frame, const TLayout& layout) const {
    const std::vector<uint8_t> want = Expected(layout);
    if (frame.size() != want.size()) return "frame size " + std::to_string(frame.size());
    for (size_t i = 0; i < frame.size(); ++i)
      if (frame[i] != want[i]) {
        const size_t p = i / 3;
        return "first difference at x " + std::to_string(p % size_t(Control.W)) + ", y " +
               std::to_string(p / size_t(Control.W));
      }
    return "";
  }

  // Solid pictures instead of patterned ones, where a test judges only which
  // picture shows where, not which of its pixels.
  void UseSolidPictures() {
    Solid = true;
    Effects.Patterns = false;
  }

  bool Solid = false;
  // The pictures a layout can name, and their colours; tests add their own.
  std::string Letters = "onst";
  std::vector<TColor> LetterColours = {kOld, kNew, kSecond, kThird};
  TFakeEventLoop Loop;
  TStubEffects Effects{Loop};
  TFakeControl Control{64, 48};
};

}  // namespace nocturne::test
