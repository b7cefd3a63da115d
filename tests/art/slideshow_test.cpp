// The slideshow on real archives and picture folders in a cabinet folder of
// the test's own: which sources it finds, what a picture request loads and
// leaves behind, the art show before a game, the timer tick and the preview loop.
#include "art/art_slideshow.h"

#include <fstream>

#include "gfx/bitmap_helpers.h"
#include "gfx/png.h"

#include "art/art_rig.h"

namespace nocturne::test {
namespace {

class SlideshowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramRandom().SetSeed(42);
    Root = FreshFolder("slideshow");
    Cabinet = Root / "cabinet";
    Program = Root / "program";
    fs::create_directories(Cabinet);
    fs::create_directories(Program);
    Hooks.ShowGameName = [this](const std::string& n) { Names.push_back(n); };
    Hooks.Ending = [this] { return Ending; };
    Hooks.AddingGame = [this] { return AddingGame; };
    Hooks.EnableArtTimer = [this](bool on) { Calls.push_back(on ? "art on" : "art off"); };
  }
  TArtSlideshow& Make() {
    Show = std::make_unique<TArtSlideshow>(Loop, Hooks);
    Show->SetArtPaths((Cabinet / "mame").string());
    Show->Effects().Control = &Control;
    return *Show;
  }
  std::string Archive(const char* relative) const { return (Cabinet / relative).string(); }

  fs::path Root, Cabinet, Program;
  TFakeEventLoop Loop;
  TFakeControl Control{32, 24};
  TArtHooks Hooks;
  std::unique_ptr<TArtSlideshow> Show;
  std::vector<std::string> Names, Calls;
  bool Ending = false, AddingGame = false;
};

TEST_F(SlideshowTest, FindsTheArchivesThatExistAndTheArtPacksControlPanels) {
  WriteZip(Cabinet / "snap/snap.zip", {{"pong.png", SolidPng(4, 4, 1, 2, 3)}});
  WriteZip(Cabinet / "Titles/TITLES.ZIP", {{"pong.png", SolidPng(4, 4, 1, 2, 3)}});
  WriteZip(Cabinet / "cpanel/cpanel.zip", {{"pong.png", SolidPng(4, 4, 1, 2, 3)}});
  TArtSlideshow& show = Make();
  EXPECT_EQ(show.ArtPaths()[0], (Cabinet / "roms/").string());
  show.OpenArtReader();
  EXPECT_EQ(show.ArtArchives(), (std::vector<std::string>{Archive("Titles/TITLES.ZIP"),
                                                          Archive("cpanel/cpanel.zip"), Archive("snap/snap.zip")}));

  // The archives are looked for again only after the reader is discarded.
  WriteZip(Cabinet / "cpanels/cpanels.zip", {{"pong.png", SolidPng(4, 4, 1, 2, 3)}});
  show.OpenArtReader();
  EXPECT_EQ(show.ArtArchives().size(), 3u);
  show.DiscardArtReader();
  show.OpenArtReader();
  EXPECT_EQ(show.ArtArchives()[1], Archive("cpanels/cpanels.zip"));
}

TEST_F(SlideshowTest, WithOnlySnapshotsEveryPictureComesFromThem) {
  WriteZip(Cabinet / "snap/snap.zip",
           {{"pong.png", SolidPng(5, 4, 250, 0, 0)}, {"breakout.PNG", SolidPng(3, 2, 0, 250, 0)}});
  TArtSlideshow& show = Make();
  for (int i = 0; i < 12; ++i) {
    TBitmap picture;
    ASSERT_TRUE(show.Effects().LoadPicture(picture, false, {}));
    EXPECT_EQ(picture.Width(), Names.back() == "pong" ? 5 : 3);
  }
  EXPECT_EQ(show.ArtArchives(), std::vector<std::string>{Archive("snap/snap.zip")});
  EXPECT_EQ(std::set<std::string>(Names.begin(), Names.end()), (std::set<std::string>{"breakout", "pong"}));
  EXPECT_TRUE(FilesIn(Program).empty());
}

TEST_F(SlideshowTest, FittedPicturesKeepTheCallersSize) {
  WriteZip(Cabinet / "snap/snap.zip", {{"pong.png", SolidPng(5, 4, 250, 0, 0)}});
  TArtSlideshow& show = Make();
  TFastDIB surface;
  surface.SetSize(16, 9, 24);
  show.Effects().LoadPictureDIB(surface, true);
  EXPECT_EQ(surface.Width(), 16);
  EXPECT_EQ(surface.RowCount(), 9);
  EXPECT_EQ(reinterpret_cast<PixelTriple*>(surface.Rows()[0])[15], MakeTriple(250, 0, 0));
}

// A picture larger than the drawing area (32 x 24) arrives at the most any
// effect shows of it, the same pixels as decoding it whole and reducing it;
// fitted, the same as stretching the whole picture. From an archive and from
// a folder of pictures alike.
TEST_F(SlideshowTest, LargePicturesArriveAtTheSizeTheyAreShownAt) {
  TPngRecipe recipe{200, 9, 6, 8, false, {}, {}, {}};  // red, green, blue and alpha
  for (uint32_t i = 0; i < recipe.Width * recipe.Height * 4; ++i) recipe.Samples.push_back(uint8_t(i * 37 + i / 7));
  const std::vector<uint8_t> png = EncodePng(recipe);
  for (bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "folder" : "archive");
    fs::remove_all(Cabinet);
    if (folder) {
      fs::create_directories(Cabinet / "snap");
      ASSERT_TRUE(WriteFile((Cabinet / "snap/wide.png").string(), png));
    } else {
      WriteZip(Cabinet / "snap/snap.zip", {{"wide.png", png}});
    }
    const std::string path = (Root / "wide.png").string();
    ASSERT_TRUE(WriteFile(path, png));
    TBitmap whole;
    LoadPng(path, whole);

    TArtSlideshow& show = Make();
    TBitmap picture;
    ASSERT_TRUE(show.Effects().LoadPicture(picture, false, {}));
    TBitmap reduced;
    AssignBitmap(reduced, whole);
    ReduceToArea(reduced, 32, 24);
    EXPECT_EQ(picture.Width(), 32);
    EXPECT_EQ(picture.Height(), 9);
    EXPECT_EQ(PixelsOf(picture), PixelsOf(reduced));

    TBitmap fitted, stretched;
    FillSolid(fitted, 50, 7, clBlack);
    FillSolid(stretched, 50, 7, clBlack);
    stretched.Canvas().StretchDraw(Rect(0, 0, 50, 7), whole);
    ASSERT_TRUE(show.Effects().LoadPicture(fitted, true, {}));
    EXPECT_EQ(PixelsOf(fitted), PixelsOf(stretched));
  }
}

// Whatever the member, one request gives a picture or none and leaves the program's folder empty.
TEST_F(SlideshowTest, APictureRequestLeavesNothingBehind) {
  std::vector<uint8_t> truncated = SolidPng(8, 8, 1, 2, 3);
  truncated.resize(truncated.size() / 2);
  struct TCase {
    const char* Member;
    std::vector<uint8_t> Bytes;
    bool Loads;
  };
  const std::vector<TCase> cases = {
      {"pong.png", SolidPng(2, 2, 9, 9, 9), true},
      {"notes.txt", {'h', 'i'}, false},  // asked for as notes.PNG, which is not there
      {"fake.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'}, false},
      {"cut.png", truncated, false},
      {"../../evil.png", SolidPng(2, 2, 9, 9, 9), true},
      {"a/b/deep.png", SolidPng(2, 2, 9, 9, 9), true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Member);
    WriteZip(Cabinet / "snap/snap.zip", {{c.Member, c.Bytes}});
    TArtSlideshow& show = Make();
    TBitmap picture;
    EXPECT_EQ(show.Effects().LoadPicture(picture, false, {}), c.Loads);
    EXPECT_EQ(picture.Empty(), !c.Loads);
    EXPECT_TRUE(FilesIn(Program).empty());
    EXPECT_EQ(FilesIn(Root), (std::vector<std::string>{"cabinet", "cabinet/snap", "cabinet/snap/snap.zip", "program"}));
  }
}

// A portable cabinet keeps the program, and the user's own pictures, in the
// emulator's folder: a member of the same name must not touch them.
TEST_F(SlideshowTest, TheUsersFilesOfTheSameNameAreLeftAlone) {
  const std::vector<uint8_t> mine = SolidPng(3, 3, 1, 1, 1);
  WriteZip(Cabinet / "snap/snap.zip", {{"keep.png", SolidPng(2, 2, 9, 9, 9)}, {"notes.txt", {'x'}}});
  ASSERT_TRUE(WriteFile((Cabinet / "keep.PNG").string(), mine));
  ASSERT_TRUE(WriteFile((Cabinet / "keep.png").string(), mine));
  ASSERT_TRUE(WriteFile((Cabinet / "notes.PNG").string(), mine));
  TArtSlideshow& show = Make();
  int loaded = 0;
  for (int i = 0; i < 8; ++i) {
    TBitmap picture;
    // A stale file of the requested name (notes.PNG) is no picture of the archive.
    if (!show.Effects().LoadPicture(picture, false, {})) continue;
    ++loaded;
    EXPECT_EQ(picture.Width(), 2);
  }
  EXPECT_GT(loaded, 0);
  EXPECT_EQ(std::set<std::string>(Names.begin(), Names.end()), std::set<std::string>{"keep"});
  for (const char* file : {"keep.PNG", "keep.png", "notes.PNG"}) {
    std::ifstream in(Cabinet / file, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), mine) << file;
  }
}

// Each kind is its archive or, without one, the folder the archive would lie
// in; the archive wins where both are, since in the classic layout that
// folder is the archive's own.
TEST_F(SlideshowTest, EachKindIsItsArchiveOrAFolderOfPictures) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Zips, Pictures;  // relative to the art folder
    std::vector<std::string> Expected;
  };
  const std::vector<TCase> cases = {
      {"folder", {}, {"snap/pong.png"}, {"snap/"}},
      {"folder, any case", {}, {"SNAP/pong.PNG"}, {"SNAP/"}},
      {"archive and folder: the archive", {"snap/snap.zip"}, {"snap/pong.png"}, {"snap/snap.zip"}},
      {"control panels under either name", {}, {"cpanel/pong.png", "marquees/pong.png"},
       {"marquees/", "cpanel/"}},
      {"an archive of one name wins over a folder of the other", {"cpanel/cpanel.zip"}, {"cpanels/pong.png"},
       {"cpanel/cpanel.zip"}},
      {"a folder without pictures is none", {}, {"snap/readme.txt"}, {}},
      {"nothing", {}, {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(Cabinet);
    fs::create_directories(Cabinet);
    for (const auto& zip : c.Zips) WriteZip(Cabinet / zip, {{"pong.png", SolidPng(4, 4, 0, 0, 250)}});
    for (const auto& picture : c.Pictures) {
      fs::create_directories((Cabinet / picture).parent_path());
      ASSERT_TRUE(WriteFile((Cabinet / picture).string(), SolidPng(5, 4, 250, 0, 0)));
    }
    TArtSlideshow& show = Make();
    show.OpenArtReader();
    std::vector<std::string> expected;
    for (const auto& e : c.Expected) expected.push_back(Archive(e.c_str()));
    EXPECT_EQ(show.ArtArchives(), expected);
    TBitmap picture;
    EXPECT_EQ(show.Effects().LoadPicture(picture, false, {}), !expected.empty());
    if (!expected.empty()) {
      EXPECT_EQ(Names.back(), "pong");
    }
  }
}

TEST_F(SlideshowTest, TheArtFolderCanLieAnywhere) {
  const fs::path pack = Root / "downloads/art";
  fs::create_directories(pack / "titles");
  ASSERT_TRUE(WriteFile((pack / "titles/breakout.png").string(), SolidPng(6, 2, 0, 250, 0)));
  WriteZip(Cabinet / "snap/snap.zip", {{"pong.png", SolidPng(4, 4, 0, 0, 250)}});
  TArtSlideshow& show = Make();
  show.SetArtFolder(pack.string());
  TBitmap picture;
  ASSERT_TRUE(show.Effects().LoadPicture(picture, false, {}));
  EXPECT_EQ(Names.back(), "breakout");
  EXPECT_EQ(show.ArtArchives(), std::vector<std::string>{(pack / "titles/").string()});
}

TEST_F(SlideshowTest, WithoutArchivesTransitionsStillRun) {
  TArtSlideshow& show = Make();
  for (int i = 0; i < 20; ++i) show.ArtTimerTimer();
  EXPECT_TRUE(show.ArtArchives().empty());
  EXPECT_FALSE(show.Effects().Busy());
  EXPECT_EQ(Calls.size(), 40u);
  EXPECT_EQ(Calls.front(), "art off");
  EXPECT_EQ(Calls.back(), "art on");
  EXPECT_TRUE(AllPixels(Control.Bitmap, clBlack));
}

TEST_F(SlideshowTest, ArtTimerTicksShowPictures) {
  WriteZip(Cabinet / "snap/snap.zip", {{"pong.png", SolidPng(8, 6, 250, 0, 0)}});
  TArtSlideshow& show = Make();
  for (int i = 0; i < 6 && AllPixels(Control.Bitmap, clBlack); ++i) show.ArtTimerTimer();
  EXPECT_FALSE(AllPixels(Control.Bitmap, clBlack));
}

TEST_F(SlideshowTest, GameArtShowsEachPictureFadedInHeldAndOut) {
  WriteZip(Cabinet / "titles/titles.zip", {{"pong.png", SolidPng(4, 4, 250, 0, 0)}});
  WriteZip(Cabinet / "snap/snap.zip", {{"pong.png", SolidPng(4, 4, 0, 0, 250)}});
  WriteZip(Cabinet / "flyers/flyers.zip", {{"breakout.png", SolidPng(4, 4, 0, 250, 0)}});
  TArtSlideshow& show = Make();
  std::vector<std::pair<int64_t, PixelTriple>> frames;
  Control.OnRepaint = [&] { frames.push_back({Loop.NowMs(), PixelAt(Control.Bitmap, 31, 23)}); };
  show.ShowGameArt("pong");

  const std::vector<PixelTriple> expected = {
      MakeTriple(100, 0, 0), MakeTriple(200, 0, 0), MakeTriple(250, 0, 0),  // title in
      MakeTriple(150, 0, 0), MakeTriple(50, 0, 0),  MakeTriple(0, 0, 0),    // and out
      MakeTriple(0, 0, 100), MakeTriple(0, 0, 200), MakeTriple(0, 0, 250),  // snapshot in
      MakeTriple(0, 0, 150), MakeTriple(0, 0, 50),  MakeTriple(0, 0, 0),    // and out
  };
  ASSERT_EQ(frames.size(), expected.size());
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].second, expected[i]) << i;
  EXPECT_GT(frames[3].first - frames[2].first, 2000);
  EXPECT_GT(frames[9].first - frames[8].first, 2000);
  EXPECT_EQ(Names, (std::vector<std::string>{"pong", "pong"}));
  EXPECT_TRUE(FilesIn(Program).empty());
}

TEST_F(SlideshowTest, GameArtStopsWhenTheSaverEnds) {
  WriteZip(Cabinet / "titles/titles.zip", {{"pong.png", SolidPng(4, 4, 250, 0, 0)}});
  WriteZip(Cabinet / "snap/snap.zip", {{"pong.png", SolidPng(4, 4, 0, 0, 250)}});
  TArtSlideshow& show = Make();
  Loop.After(500, [&] { Ending = true; });
  const int64_t start = Loop.NowMs();
  show.ShowGameArt("pong");
  EXPECT_LT(Loop.NowMs() - start, 600);
  EXPECT_FALSE(show.CanContinue());
  EXPECT_EQ(Names, std::vector<std::string>{"pong"});
}

TEST_F(SlideshowTest, CanContinueNeedsAVisibleControlNoEndAndNoGameDialog) {
  TArtSlideshow& show = Make();
  EXPECT_TRUE(show.CanContinue());
  AddingGame = true;
  EXPECT_FALSE(show.CanContinue());
  AddingGame = false;
  Ending = true;
  EXPECT_FALSE(show.CanContinue());
  Ending = false;
  Control.Visible = false;
  EXPECT_FALSE(show.CanContinue());
}

// A picture whose pixels differ from their neighbours, so a shifted or
// half-drawn frame shows.
std::vector<uint8_t> PatternPng(uint32_t w, uint32_t h, uint8_t base) {
  TPngRecipe recipe;
  recipe.Width = w;
  recipe.Height = h;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      recipe.Samples.insert(recipe.Samples.end(), {uint8_t(base + x), uint8_t(base * 3 + y), uint8_t(x * y)});
  return EncodePng(recipe);
}

uint64_t HashOf(const TBitmap& b) {
  uint64_t hash = 1469598103934665603ull;
  for (uint8_t byte : PixelsOf(b)) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// With the next transition made during the hold, a seeded show is the same
// show, frame for frame, and names its pictures when they come on.
TEST_F(SlideshowTest, MadeDuringTheHoldASeededShowIsTheSame) {
  WriteZip(Cabinet / "snap/snap.zip",
           {{"pong.png", PatternPng(30, 20, 10)}, {"breakout.png", PatternPng(70, 50, 90)}, {"tron.png", PatternPng(64, 48, 170)}});
  WriteZip(Cabinet / "titles/titles.zip", {{"pong.png", PatternPng(9, 40, 50)}, {"galaga.png", PatternPng(128, 96, 130)}});
  Control.W = 64;
  Control.H = 48;
  std::vector<uint64_t> frames[2];
  std::vector<std::string> names[2];
  for (int ahead = 0; ahead < 2; ++ahead) {
    SCOPED_TRACE(ahead ? "made ahead" : "made on the tick");
    TArtSlideshow& show = Make();
    show.PrepareAhead = ahead;
    Control.Bitmap.SetSize(0, 0);  // nothing shown yet
    Control.OnRepaint = [&] { frames[ahead].push_back(HashOf(Control.Bitmap)); };
    Names.clear();
    ProgramRandom().SetSeed(2024);
    for (int i = 0; i < 40; ++i) {
      show.ArtTimerTimer();
      EXPECT_EQ(show.Effects().HasPreparedEffect(), bool(ahead));
      Loop.Advance(2000);
    }
    names[ahead] = Names;
  }
  EXPECT_GT(frames[0].size(), 40u);
  EXPECT_EQ(frames[1].size(), frames[0].size());
  EXPECT_TRUE(frames[1] == frames[0]) << "the frames differ";
  EXPECT_EQ(names[1], names[0]);
}

// ArtTimer as a timer of the virtual clock: every start arms one tick 2000 ms on.
class SlideshowTimerTest : public SlideshowTest {
 protected:
  void SetUp() override {
    SlideshowTest::SetUp();
    Hooks.EnableArtTimer = [this](bool on) {
      const int armed = ++Armings;
      if (on) Loop.After(2000, [this, armed] {
        if (armed == Armings) Show->ArtTimerTimer();
      });
    };
  }
  int Armings = 0;
};

// A preparation that outlasts the hold (the blur's, with every round of
// messages costing 200 ms) starts its transition as soon as it is ready, and
// one that the end of the saver interrupts is dropped.
TEST_F(SlideshowTimerTest, ATransitionMadeLongerThanTheHoldStartsWhenReady) {
  WriteZip(Cabinet / "snap/snap.zip", {{"pong.png", PatternPng(32, 24, 10)}});
  TArtSlideshow& show = Make();
  show.PrepareAhead = true;
  Loop.CostPerProcess = 200;
  std::vector<int64_t> shown;
  Control.OnRepaint = [&] { shown.push_back(Loop.NowMs()); };
  // A plain cut (index 0; one archive, one member), then the blur (index 35).
  const uint32_t seed = SeedGiving({{54, 0}, {1, -1}, {1, -1}, {54, 35}});
  ProgramRandom().SetSeed(seed);
  show.ArtTimerTimer();
  ASSERT_GE(shown.size(), 2u);
  // The blur's twenty copies take 20 x 200 ms after the cut's frame; its first
  // frame follows at once, not a hold later.
  EXPECT_GE(shown[1] - shown[0], 4000);
  EXPECT_LE(shown[1] - shown[0], 4000 + 2 * 200);
  EXPECT_FALSE(show.Effects().Preparing());

  // The saver ends a second into the blur's preparation.
  TArtSlideshow& again = Make();
  again.PrepareAhead = true;
  shown.clear();
  ProgramRandom().SetSeed(seed);
  Control.OnRepaint = [&] {
    if (shown.empty()) Loop.After(1000, [&] { Ending = true; });
    shown.push_back(Loop.NowMs());
  };
  const int64_t start = Loop.NowMs();
  again.ArtTimerTimer();
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_FALSE(again.Effects().HasPreparedEffect());
  EXPECT_LE(Loop.NowMs() - start, 1000 + 3 * 200);
}

TEST_F(SlideshowTest, PreviewDrawsIntoTheWindowUntilItIsUnmapped) {
  WriteZip(Cabinet / "snap/snap.zip", {{"pong.png", SolidPng(8, 6, 250, 0, 0)}});
  TArtSlideshow& show = Make();
  show.Effects().Control = nullptr;
  TFakeWindow window(40, 30);
  Loop.After(9000, [&] { window.Visible = false; });
  const int64_t start = Loop.NowMs();
  show.RunPreview(window);
  EXPECT_GT(window.Presents, 0);
  // Noticed within one look at the window, not only after the pause.
  EXPECT_LE(Loop.NowMs() - start, 9000 + 50);
  EXPECT_GE(Loop.NowMs() - start, 9000);
}

}  // namespace
}  // namespace nocturne::test
