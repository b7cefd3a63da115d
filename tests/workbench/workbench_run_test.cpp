// Whole runs of the workbench as a script sees them: the line on standard
// output, the files written, and the exit status when something is wrong.
#include <gtest/gtest.h>
#include <unistd.h>
#include <webp/demux.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "workbench/contact_sheet.h"
#include "workbench/gui_app_suite.h"
#include "workbench/workbench.h"

namespace nocturne::workbench {
namespace {

namespace fs = std::filesystem;

// The folder sits under gtest's temporary directory and is named by the test and the process id,
// so two test binaries running at once get different folders. remove_all first clears whatever an
// earlier process with the same id left there.
fs::path FreshFolder(const std::string& name) {
  const fs::path p = fs::path(::testing::TempDir()) / ("workbench_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// "TName key=value key=value" into its fields; the name under "name".
std::map<std::string, std::string> Fields(const std::string& line) {
  std::map<std::string, std::string> fields;
  std::istringstream words(line);
  std::string word;
  // The first word becomes the name even if it holds '='. Later words without '=' are dropped, and
  // a repeated key keeps its last value.
  words >> fields["name"];
  while (words >> word) {
    const size_t eq = word.find('=');
    if (eq != std::string::npos) fields[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return fields;
}

// What one run yields: the status RunWorkbench returns and everything it wrote to its output and
// error streams.
struct TRun {
  int Status = 0;
  std::string Out, Err;
};

// The workbench runs in this process, with string streams in place of standard output and error,
// so both can be inspected.
TRun RunTool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  TRun run;
  run.Status = RunWorkbench(args, out, err);
  run.Out = out.str();
  run.Err = err.str();
  return run;
}

// Only an exact match with kSheetBackground counts as background; any other colour counts as
// drawn.
bool IsBackground(const QImage& sheet, QPoint p) { return sheet.pixelColor(p) == kSheetBackground; }

// Every tile of the layout shows a picture and has a label; no tile follows the last.
void ExpectTiles(const QImage& sheet, int count) {
  // The layout is computed again from kSheetTileBox with tiles three quarters as high as wide, and
  // the test expects it to match the sheet the tool drew.
  const TSheetLayout layout = LayoutSheet(count, kSheetTileBox, kSheetTileBox * 3 / 4);
  // The title may widen the sheet; the rows are those of count tiles.
  ASSERT_EQ(sheet.height(), layout.Size.height()) << "not the sheet of " << count << " tiles";
  ASSERT_GE(sheet.width(), layout.Size.width());
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE("tile " + std::to_string(i));
    const QRect tile = layout.Tile(i), label = layout.Label(i);
    // The centre and two opposite corners must all be drawn, so a picture smaller than its tile or
    // shifted within it fails.
    EXPECT_FALSE(IsBackground(sheet, tile.center()));
    EXPECT_FALSE(IsBackground(sheet, tile.topLeft()));
    EXPECT_FALSE(IsBackground(sheet, tile.bottomRight()));
    // Only the first 60 columns of the label are scanned, and any drawn pixel there counts as
    // text.
    bool text = false;
    for (int x = label.left(); x < label.left() + 60 && !text; ++x)
      for (int y = label.top(); y <= label.bottom() && !text; ++y) text = !IsBackground(sheet, QPoint(x, y));
    EXPECT_TRUE(text) << "no label";
  }
  // With a partly filled last row, the slot after the last tile must be empty. With a full row,
  // Tile(count) would start a row the sheet does not have, so it is not checked.
  if (count % layout.Columns != 0) {
    EXPECT_TRUE(IsBackground(sheet, layout.Tile(count).center()));
  }
}

class WorkbenchRun : public test::TGuiAppSuite {};

TEST_F(WorkbenchRun, PrintsALineAndWritesSheetFramesAndAnimationPerEffect) {
  struct TCase {
    const char* Effect;
    bool Short;  // fewer frames than a sheet shows
  };
  // TPlainEffect is expected to finish in a single frame and TFadeEffect in more than one.
  for (const TCase& c : {TCase{"TPlainEffect", true}, TCase{"TFadeEffect", false}}) {
    SCOPED_TRACE(c.Effect);
    const fs::path out = FreshFolder(c.Effect);
    const TRun run = RunTool({"--effect", c.Effect, "--size", "64x48", "--out", out.string(), "--frames", "--animate"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Exactly one newline means exactly one summary line for the one effect run.
    ASSERT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << run.Out;
    auto f = Fields(run.Out);
    EXPECT_EQ(f["name"], c.Effect);
    const int frames = std::stoi(f["frames"]);
    EXPECT_EQ(frames == 1, c.Short) << frames;
    EXPECT_GE(std::stoll(f["virtual_ms"]), 1);
    for (const char* time : {"median_ms", "worst_ms", "first_ms", "cpu_median_ms", "cpu_worst_ms", "prepare_ms", "prepare_cpu_ms"})
      EXPECT_GE(std::stod(f[time]), 0) << time;
    // Times vary from run to run, so they are only checked to be non-negative and to keep median
    // no greater than worst.
    EXPECT_LE(std::stod(f["median_ms"]), std::stod(f["worst_ms"]));
    // The default seed picks the fade from the old picture to the new one.
    EXPECT_EQ(f["ends_on_new"], "yes");
    EXPECT_EQ(f["timed_out"], "no");

    const QImage sheet(QString::fromStdString((out / (std::string(c.Effect) + ".png")).string()));
    ASSERT_FALSE(sheet.isNull());
    // The sheet shows at most 14 frames, so a 1-frame run gives 2 tiles and a 40-frame run gives
    // 15.
    ExpectTiles(sheet, 1 + std::min(frames, 14));  // the area before, then the frames

    // Every frame as a file, numbered from 1, the last one showing the new picture.
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(out / c.Effect)) files.push_back(e.path().filename().string());
    // The directory order is unspecified, so the names are sorted; the four-digit zero padding
    // keeps that order numeric up to frame 9999.
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), size_t(frames));
    EXPECT_EQ(files.front(), "frame-0001.png");
    char last[32];
    // For 27 frames this gives "frame-0027.png".
    std::snprintf(last, sizeof last, "frame-%04d.png", frames);
    EXPECT_EQ(files.back(), last);
    EXPECT_EQ(QImage(QString::fromStdString((out / c.Effect / last).string())).size(), QSize(64, 48));

    // The animation: the old picture, then the frames, each lasting at least 20 ms.
    std::ifstream webp(out / (std::string(c.Effect) + ".webp"), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(webp)), std::istreambuf_iterator<char>());
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, nullptr);
    ASSERT_TRUE(decoder);
    WebPAnimInfo info;
    ASSERT_TRUE(WebPAnimDecoderGetInfo(decoder, &info));
    EXPECT_EQ(info.canvas_width, 64u);
    EXPECT_EQ(info.canvas_height, 48u);
    // Frames that repeat the one before may be merged into it.
    EXPECT_GE(info.frame_count, 2u);
    EXPECT_LE(info.frame_count, uint32_t(frames + 1));
    int previous = 0, end = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
      uint8_t* pixels = nullptr;
      // end is the timestamp at which the decoded frame ends, so the difference from the previous
      // one is that frame's duration.
      ASSERT_TRUE(WebPAnimDecoderGetNext(decoder, &pixels, &end));
      EXPECT_GE(end - previous, 20);
      previous = end;
    }
    // For 1 frame the bound is 1500 ms, and for 40 frames it is 500 + 780 + 1000 = 2280 ms.
    EXPECT_GE(end, 500 + 20 * (frames - 1) + 1000);
    WebPAnimDecoderDelete(decoder);
  }
}

// --list prints one effect name per line, TPlainEffect first; --help prints a usage that names the
// effect choice.
TEST_F(WorkbenchRun, ListAndHelpPrintAndRunNothing) {
  const TRun list = RunTool({"--list"});
  EXPECT_EQ(list.Status, 0);
  // The 13 characters are the 12 of "TPlainEffect" and its newline, so it must be the whole first
  // line.
  EXPECT_EQ(list.Out.substr(0, 13), "TPlainEffect\n");
  EXPECT_NE(list.Out.find("\nTFadeEffect\n"), std::string::npos);
  const TRun help = RunTool({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("--effect NAME | --all"), std::string::npos);
}

// Failures to read or write files must exit with 1 and command-line mistakes with 2; either way
// nothing goes to standard output.
TEST_F(WorkbenchRun, FailsWithAMessageAndNoLineWhenItCannotRun) {
  const fs::path folder = FreshFolder("failures");
  const std::string missing = (folder / "missing.png").string();
  const std::string notPng = (folder / "not.png").string();
  // not.png exists but does not hold a PNG, so reading it must fail rather than report a missing
  // file.
  std::ofstream(notPng) << "not a picture";
  const std::string fileInTheWay = (folder / "taken").string();
  // A plain file named "taken" sits where --out asks for a folder, so the folder cannot be made.
  std::ofstream(fileInTheWay) << "a file, not a folder";
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    std::string InMessage;
  };
  const std::vector<TCase> cases = {
      {{"--effect", "TPlainEffect", "--old", missing, "--out", folder.string()}, 1, missing},
      {{"--effect", "TPlainEffect", "--new", missing, "--out", folder.string()}, 1, missing},
      {{"--effect", "TPlainEffect", "--new", notPng, "--out", folder.string()}, 1, "cannot read the picture"},
      {{"--effect", "TPlainEffect", "--size", "8x8", "--out", fileInTheWay}, 1, "cannot make the folder"},
      {{"--effect", "TNoSuchEffect"}, 2, "unknown effect"},
      {{"--all", "--size", "8"}, 2, "bad size"},
      {{"--bogus"}, 2, "unknown option"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    const TRun run = RunTool(c.Args);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find(c.InMessage), std::string::npos) << run.Err;
  }
  // The first three cases write into this folder, and none of them may leave a sheet behind.
  EXPECT_FALSE(fs::exists(folder / "TPlainEffect.png"));
}

}  // namespace
}  // namespace nocturne::workbench
