// The filter transitions, judged by the frames they show: each frame is the
// new picture through one filter at one strength, and the strengths follow
// a fixed sequence. The colour shift fades a random colour into a further
// picture.
#include <functional>
#include <string>

#include "art/art_rig.h"
#include "gfx/filters.h"

namespace nocturne::test {
namespace {

constexpr TColor kOld = RGBColor(30, 60, 90);
constexpr TColor kNew = RGBColor(200, 10, 10);
constexpr TColor kFurther = RGBColor(10, 200, 10);

class FilterEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Effects.Control = &Control;
    Effects.Colours = {kNew, kFurther};
    Effects.Patterns = true;
    Control.OnRepaint = [this] {
      Frames.push_back(PixelsOf(Control.Bitmap));
      FrameTimes.push_back(Loop.NowMs());
    };
  }
  void Use(int32_t areaW, int32_t areaH, int32_t pictureW, int32_t pictureH) {
    Control.W = areaW;
    Control.H = areaH;
    Effects.PictureW = pictureW;
    Effects.PictureH = pictureH;
    FillPattern(Control.Picture(), areaW, areaH, kOld);
  }
  void Run(const std::string& effect, uint32_t seed = 1) {
    Frames.clear();
    FrameTimes.clear();
    Effects.Requests.clear();
    ProgramRandom().SetSeed(seed);
    Effects.RunEffect(Effects.DrawList().Find(effect));
  }

  TFakeEventLoop Loop;
  TStubEffects Effects{Loop};
  TFakeControl Control{1, 1};
  std::vector<std::vector<uint8_t>> Frames;
  std::vector<int64_t> FrameTimes;
};

// The new picture (patterned on kNew) through filter at the given strength,
// filtered at the area's size or the picture's own, and shown over the area.
std::vector<uint8_t> Filtered(int32_t areaW, int32_t areaH, int32_t pictureW, int32_t pictureH, bool atAreaSize,
                              const std::function<void(TFastDIB&, int32_t)>& filter, int32_t strength) {
  TBitmap picture;
  FillPattern(picture, pictureW, pictureH, kNew);
  TFastDIB dib;
  dib.CopyFromBitmap(picture);
  if (atAreaSize) dib.Resize(areaW, areaH);
  filter(dib, strength);
  TBitmap shown;
  shown.SetSize(areaW, areaH);
  dib.StretchDraw(shown.Canvas(), 0, 0, areaW, areaH);
  return PixelsOf(shown);
}

// Strengths first, first + step, ... (count - 1 of them), then last.
std::vector<int32_t> Strengths(int32_t first, int32_t step, int count, int32_t last) {
  std::vector<int32_t> s;
  for (int i = 0; i < count - 1; ++i) s.push_back(first + i * step);
  s.push_back(last);
  return s;
}

TEST_F(FilterEffectTest, EveryFrameIsTheNewPictureFilteredAtTheNextStrength) {
  struct TCase {
    const char* Effect;
    int32_t AreaW, AreaH, PictureW, PictureH;
    bool AtAreaSize;  // resized to the area first, else filtered at its own size and stretched
    std::function<void(TFastDIB&, int32_t)> Filter;
    std::vector<int32_t> Strengths;
    int64_t MinFrameMs;
  };
  const auto contrast = [](TFastDIB& d, int32_t s) { Contrast(d, s, s, s); };
  const std::vector<TCase> cases = {
      // 1024 wide: the strength falls by 1024 div 80 = 12, from a hard threshold to 3.
      {"TGammaEffect", 1024, 3, 512, 2, true, contrast, Strengths(255, -12, 22, 3), 1},
      // Narrower than 80: it falls by 1 instead of standing still at 255.
      {"TGammaEffect", 40, 3, 40, 3, true, contrast, Strengths(255, -1, 255, 1), 1},
      {"TSharpenEffect", 30, 20, 45, 10, true, Sharpen, Strengths(252, -3, 85, 0), 1},
      // The edge filters work at the picture's own size, smaller or larger than the area.
      {"TBleedEdgesEffect", 40, 30, 20, 15, false, EdgeBleed, Strengths(249, -6, 43, 0), 1},
      {"TBlurEdgesEffect", 40, 30, 60, 45, false, EdgeBlur, Strengths(249, -6, 43, 0), 1},
      // From grey to full colour.
      {"TSaturationEffect", 30, 20, 15, 40, true, Saturation, Strengths(4, 4, 64, 255), 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Effect) + " on " + std::to_string(c.AreaW) + " x " + std::to_string(c.AreaH));
    Use(c.AreaW, c.AreaH, c.PictureW, c.PictureH);
    Run(c.Effect);
    ASSERT_EQ(Frames.size(), c.Strengths.size());
    for (size_t i = 0; i < Frames.size(); ++i)
      ASSERT_TRUE(Frames[i] == Filtered(c.AreaW, c.AreaH, c.PictureW, c.PictureH, c.AtAreaSize, c.Filter,
                                        c.Strengths[i]))
          << "frame " << i << " is not the filter at " << c.Strengths[i];
    for (size_t i = 1; i < FrameTimes.size(); ++i)
      ASSERT_GT(FrameTimes[i] - FrameTimes[i - 1], c.MinFrameMs) << "frame " << i;
    // The old picture is gone with the first frame: the screen is never read.
    EXPECT_EQ(Effects.Requests.size(), 1u);
  }
}

}  // namespace
}  // namespace nocturne::test
