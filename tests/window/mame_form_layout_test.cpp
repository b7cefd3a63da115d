// The settings window's layout, and which controls show for each choice of
// the two radio groups, at creation and on every click.
#include <QApplication>
#include <QScreen>
#include <QRadioButton>

#include "window_fixture.h"

namespace nocturne::test {
namespace {

// One expected placement, looked up by Qt object name with findChild.
struct TPlace {
  const char* name;
  int x, y, w, h;  // w, h = 0: sized to its text
};

// Left, top, width, height inside the client area or the named panel.
const TPlace Layout[] = {
    {"Image1", 0, 0, 500, 423},          {"Label3", 8, 6, 0, 0},
    {"PathEdit", 8, 21, 222, 21},        {"BitBtn1", 229, 20, 21, 21},
    {"Label4", 8, 42, 0, 0},             {"ParameterEdit", 8, 56, 118, 21},
    {"PathNote", 92, 6, 158, 14},        {"ArtPathLabel", 130, 42, 0, 0},
    {"ArtPathEdit", 130, 56, 100, 21},   {"ArtPathButton", 229, 55, 21, 21},
    {"FunctionRadio", 8, 77, 241, 100},  {"GameSettings", 90, 88, 151, 65},
    {"SwitchLabel", 14, 4, 0, 0},        {"SwitchEdit", 79, 1, 33, 21},
    {"MinuteLabel", 115, 4, 0, 0},       {"LoadingCheck", 0, 24, 92, 17},
    {"SoundCheck", 42, 41, 50, 17},      {"FilterRadio", 8, 176, 241, 97},
    {"ListPanel", 144, 182, 97, 86},     {"GamesListBox", 8, 4, 89, 61},
    {"AddButton", 8, 64, 89, 21},        {"ArtPanel", 253, 21, 247, 251},
    {"ArtImage", 2, 2, 241, 245},        {"GameNameLabel", 211, 2, 334, 15},
    {"Panel1", 55, 275, 390, 2},         {"Label1", 184, 280, 0, 0},
    {"RizavirCheckbox", 234, 280, 13, 17}, {"RizaVirPanel", 253, 278, 247, 66},
    {"RizavirImage", 2, 2, 241, 60},     {"Label6", 38, 352, 0, 0},
    {"Label16", 92, 365, 0, 0},          {"Label5", 88, 378, 0, 0},
    {"Label10", 320, 378, 0, 0},         {"Label7", 104, 393, 0, 0},
    {"Label11", 264, 393, 0, 0},         {"Label8", 128, 408, 0, 0},
    {"Label9", 256, 408, 0, 0},          {"Memo", -142, 272, 185, 89},
};

using LayoutTest = WindowFixture;

TEST_F(LayoutTest, EveryControlSitsAtItsPlace) {
  TMameForm& form = Open();
  EXPECT_EQ(form.windowTitle(), "Nocturne ScreenSaver Settings v2.5");
  EXPECT_EQ(form.size(), QSize(500, 423));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());  // fixed border
  EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  // Centred on the primary screen's available area, with a one-pixel allowance for halving odd
  // sizes.
  EXPECT_LE((form.geometry().center() - centre).manhattanLength(), 1);
  for (const TPlace& place : Layout) {
    auto* control = form.findChild<QWidget*>(place.name);
    ASSERT_NE(control, nullptr) << place.name;
    EXPECT_EQ(control->pos(), QPoint(place.x, place.y)) << place.name;
    if (place.w) {
      EXPECT_EQ(control->size(), QSize(place.w, place.h)) << place.name;
    }
  }
  EXPECT_EQ(form.KeyTimer->interval(), 800);
  EXPECT_EQ(form.ArtTimer->interval(), 2000);
  // Both timers exist with their intervals but stay idle until a mode starts them.
  EXPECT_FALSE(form.KeyTimer->isActive());
  EXPECT_FALSE(form.ArtTimer->isActive());
  // Memo is laid out at a negative x and is kept hidden as well.
  EXPECT_FALSE(form.Memo->isVisibleTo(&form));
}

TEST_F(LayoutTest, TextsAndBuiltInPicturesArePresent) {
  TMameForm& form = Open();
  EXPECT_EQ(form.Image1->pixmap().size(), QSize(500, 423));
  EXPECT_EQ(form.RizavirImage->pixmap().size(), QSize(241, 60));
  // The first available icon size is used, which is an empty QSize when the button has no icon.
  EXPECT_EQ(form.BitBtn1->icon().availableSizes().value(0), QSize(16, 16));
  EXPECT_EQ(form.AddButton->icon().availableSizes().value(0), QSize(16, 16));
  EXPECT_EQ(form.FunctionRadio->title(), "Mode");
  EXPECT_EQ(form.FilterRadio->title(), "Game selection");
  const QStringList modes{"Attract", "Playback", "Art", "Art + Attract"};
  ASSERT_EQ(form.FunctionRadio->ItemCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form.FunctionRadio->Item(i)->text(), modes[i]);
  EXPECT_EQ(form.SwitchEdit->text(), "1");
  EXPECT_TRUE(form.LoadingCheck->isChecked());
  EXPECT_FALSE(form.SoundCheck->isChecked());
  EXPECT_TRUE(form.RizavirCheckbox->isChecked());
  // This is RizaVirPanel's 253,278 plus RizavirImage's 2,2 offset inside it: 255,280.
  EXPECT_EQ(form.RizavirImagePos(), QPoint(255, 280));
  // The picture of the platform: black behind the stage, the girder along the bottom.
  const QImage stage = form.RizavirImage->pixmap().toImage();
  // Column 120 lies near the middle of the 241-pixel-wide picture.
  EXPECT_EQ(stage.pixelColor(120, 10), QColor(Qt::black));
  EXPECT_NE(stage.pixelColor(120, 41), QColor(Qt::black));
}

// FunctionRadio x FilterRadio: what shows.
struct TChoice {
  // These are the radio indexes chosen in each group, followed by the expected visibility of the
  // three dependent controls.
  int function, filter;
  bool gameSettings, filterRadio, listPanel;
};
// Mode 2 (Art) hides the game settings, the filter group and the list. In the other modes the list
// panel shows only for filter 1 or 2.
const TChoice Choices[] = {
    {0, 0, true, true, false},  {0, 1, true, true, true},    {0, 2, true, true, true},
    {1, 0, true, true, false},  {1, 2, true, true, true},    {2, 0, false, false, false},
    {2, 1, false, false, false}, {3, 0, true, true, false},  {3, 1, true, true, true},
};

// isVisibleTo(&form) judges visibility relative to the form, so it works for windows from Open()
// that were never shown.
void ExpectShowing(const TMameForm& form, const TChoice& c) {
  const std::string at = "mode " + std::to_string(c.function) + " filter " + std::to_string(c.filter);
  EXPECT_EQ(form.GameSettings->isVisibleTo(&form), c.gameSettings) << at;
  EXPECT_EQ(form.FilterRadio->isVisibleTo(&form), c.filterRadio) << at;
  EXPECT_EQ(form.ListPanel->isVisibleTo(&form), c.listPanel) << at;
}

TEST_F(LayoutTest, StoredChoicesDecideWhatShowsAtCreation) {
  for (const TChoice& c : Choices) {
    WriteSettings({{"FILTERRADIO", {std::to_string(c.filter)}},
                   {"FUNCTIONRADIO", {std::to_string(c.function)}}});
    // Each case gets a fresh window over a newly written settings file.
    ExpectShowing(Open(), c);
    Form.reset();
  }
}

TEST_F(LayoutTest, EveryClickUpdatesWhatShows) {
  TMameForm& form = OpenShown();
  // From each state to each other, through clicks as the user makes them.
  for (const TChoice& from : Choices) {
    for (const TChoice& to : Choices) {
      // The start state is set first, so each pair begins from a known state.
      form.FilterRadio->Item(from.filter)->click();
      form.FunctionRadio->Item(from.function)->click();
      form.FunctionRadio->Item(to.function)->click();
      // The filter group can only be clicked while it shows.
      if (to.function != 2) form.FilterRadio->Item(to.filter)->click();
      // The expected visibility depends only on the target pair, never on the path taken to reach
      // it.
      ExpectShowing(form, to);
    }
  }
}

}  // namespace
}  // namespace nocturne::test
