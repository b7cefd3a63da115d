#include "workbench/workbench.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <tuple>
#include <utility>

#include "art/draw_list.h"
#include "art/effects.h"
#include "base/random.h"
#include "gfx/png.h"
#include "platform/virtual_event_loop.h"
#include "workbench/contact_sheet.h"
#include "workbench/frame_picker.h"
#include "workbench/frame_recorder.h"
#include "workbench/options.h"
#include "workbench/picture_source.h"
#include "workbench/pictures.h"
#include "workbench/real_screen.h"
#include "workbench/webp_animation.h"
#include "platform/desktop/qt_event_loop.h"

namespace nocturne::workbench {
namespace fs = std::filesystem;
namespace {

// No transition runs longer on the virtual clock, where every round of
// messages costs 1 ms; a longer one is stopped and reported.
constexpr int64_t kLongestTransitionMs = 120'000;
// The animation: browsers slow frames shorter than about 10 ms down to 100 ms,
// so every frame lasts at least this; the old picture shows a while before the
// transition and the last frame a while after it, so a loop reads well.
constexpr int64_t kShortestFrameMs = 20, kOldHoldMs = 500, kLastHoldMs = 1000;

struct TPictures {
  TBitmap Old, New;
};

bool LoadPictures(const TOptions& o, TPictures& pictures, std::ostream& err) {
  try {
    if (o.OldPng.empty())
      DrawOldPicture(pictures.Old, o.Width, o.Height);
    else
      LoadPng(o.OldPng, pictures.Old);
    if (o.NewPng.empty())
      DrawNewPicture(pictures.New, o.PictureWidth > 0 ? o.PictureWidth : o.Width,
                     o.PictureHeight > 0 ? o.PictureHeight : o.Height);
    else
      LoadPng(o.NewPng, pictures.New);
  } catch (const std::exception& e) {
    err << "nocturne-transitions: cannot read the picture: " << e.what() << "\n";
    return false;
  }
  if (pictures.Old.Empty() || pictures.New.Empty()) {
    err << "nocturne-transitions: a picture has no pixels\n";
    return false;
  }
  return true;
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return false;
  const size_t bytes = size_t(a.PixelFormat() / 8) * size_t(a.Width());
  for (int32_t y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), bytes) != 0) return false;
  return true;
}

// Whether the area shows the new picture stretched over it, the way the plain cut shows it.
bool ShowsNewPicture(TBitmap& area, const TBitmap& newPicture) {
  TBitmap expected;
  expected.SetSize(area.Width(), area.Height());
  expected.SetPixelFormat(area.PixelFormat());  // a real screen's own image may hold 32-bit pixels
  expected.Canvas().CopyMode = TRop::SrcCopy;
  expected.Canvas().StretchDraw(Rect(0, 0, area.Width(), area.Height()), newPicture);
  return SamePixels(area, expected);
}

// The median and the largest of a frame time.
template <class TGet>
std::pair<double, double> MedianAndWorst(const std::vector<TFrameInfo>& frames, TGet get) {
  if (frames.empty()) return {0, 0};
  std::vector<double> times;
  for (const TFrameInfo& f : frames) times.push_back(get(f));
  std::sort(times.begin(), times.end());
  const size_t mid = times.size() / 2;
  return {times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2, times.back()};
}

// The real screen's times: between frames reaching it, and their cost.
void FillRealTimes(const std::vector<TFrameInfo>& frames, double realMs, TEffectResult& r) {
  std::vector<TFrameInfo> gaps = frames;
  for (size_t i = gaps.size(); i-- > 1;) gaps[i].ShownMs -= gaps[i - 1].ShownMs;
  TEffectResult::TRealTimes& t = r.Real.emplace();
  t.LengthMs = realMs;
  std::tie(t.MedianMs, t.WorstMs) = MedianAndWorst(gaps, [](const TFrameInfo& f) { return f.ShownMs; });
  std::tie(t.CostMedianMs, t.CostWorstMs) = MedianAndWorst(gaps, [](const TFrameInfo& f) { return f.CostMs; });
  t.FirstMs = gaps.empty() ? 0 : gaps.front().ShownMs;
  t.CostFirstMs = gaps.empty() ? 0 : gaps.front().CostMs;
}

void FillTimes(const std::vector<TFrameInfo>& frames, TEffectResult& r) {
  r.Frames = int(frames.size());
  std::tie(r.MedianMs, r.WorstMs) = MedianAndWorst(frames, [](const TFrameInfo& f) { return f.ComputeMs; });
  std::tie(r.CpuMedianMs, r.CpuWorstMs) = MedianAndWorst(frames, [](const TFrameInfo& f) { return f.CpuMs; });
  r.FirstMs = frames.empty() ? 0 : frames.front().ComputeMs;
}

// The area before the transition, then the picked frames, numbered from 1 as
// the frame files are.
std::vector<TSheetTile> SheetTiles(const TFrameRecorder& recorder) {
  std::vector<TSheetTile> tiles = {{recorder.TileBefore().Image, "before"}};
  const auto& frames = recorder.Frames();
  int previous = -1;
  for (int pick : PickSheetFrames(int(frames.size()))) {
    const TTile& tile = recorder.TileNear(pick);
    if (tile.Index == previous) continue;
    previous = tile.Index;
    tiles.push_back({tile.Image, QString("#%1  %2 ms").arg(tile.Index + 1).arg(frames[size_t(tile.Index)].VirtualMs)});
  }
  return tiles;
}

class TEffectRun {
 public:
  // On the virtual clock, or with a screen on the wall clock, presenting every frame on it.
  TEffectRun(const TOptions& options, const TPictures& pictures, const std::string& name,
             TRealScreen* screen = nullptr)
      : O(options),
        Pictures(pictures),
        Name(name),
        Screen(screen),
        Loop(screen ? ApplicationEventLoop() : VirtualLoop),
        Recorder(Loop, O.Width, O.Height, kSheetTileBox, screen ? &screen->Control() : nullptr,
                 [screen] { return screen ? screen->ServerCpuMs() : 0.0; }) {
    VirtualLoop.CostPerProcess = 1;
    Recorder.KeepTiles = !Measuring();
    TBitmap& area = Recorder.Picture();
    area.SetSize(O.Width, O.Height);
    area.Canvas().CopyMode = TRop::SrcCopy;
    area.Canvas().StretchDraw(Rect(0, 0, O.Width, O.Height), Pictures.Old);
    if (Screen) {
      // The old picture is on the screen before the transition, as the slideshow's hold leaves it.
      Screen->Control().Repaint();
      Loop.ProcessMessages();
    }
  }

  // A frame's cost on the screen, as the transition before measured it, and after the run as this one did.
  int64_t FrameCostMs = 0;

  // Runs the effect and writes its files; false (with a message) when a file
  // cannot be written. The result has no name when the effect could not run.
  bool Run(TEffectFactory factory, TEffectResult& result, std::ostream& err) {
    const fs::path out(O.Out);
    if (!Measuring() && !PrepareOutputs(out, err)) return false;
    TPictureSource source(Loop, Recorder, Pictures.New, Pictures.New.Width(), Pictures.New.Height());
    source.AssumeFrameCostMs(FrameCostMs);
    VirtualLoop.After(kLongestTransitionMs, [&] {
      result.TimedOut = true;
      Recorder.Visible = false;
    });
    ProgramRandom().SetSeed(O.Seed);
    // The saver makes the effect and its set-up while the previous picture
    // holds: timed apart, and the first frame is only the first frame's work.
    const auto prepareStart = std::chrono::steady_clock::now();
    const double prepareCpu = TFrameRecorder::ThreadCpuMs(), prepareCost = Recorder.CostNowMs();
    source.PrepareEffect(factory);
    result.PrepareMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - prepareStart).count();
    result.PrepareCpuMs = TFrameRecorder::ThreadCpuMs() - prepareCpu;
    const double prepareCostMs = Recorder.CostNowMs() - prepareCost;
    const int64_t start = Loop.NowMs();
    const auto wallStart = std::chrono::steady_clock::now();
    Recorder.Start();
    source.RunPreparedEffect();
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    result.Name = Name;
    result.VirtualMs = Loop.NowMs() - start;
    FillTimes(Recorder.Frames(), result);
    if (Screen) {
      FillRealTimes(Recorder.Frames(), wallMs, result);
      result.Real->PrepareMs = result.PrepareMs;
      result.Real->PrepareCostMs = prepareCostMs;
    }
    result.EndsOnNew = ShowsNewPicture(Recorder.Picture(), Pictures.New);
    FrameCostMs = source.FrameCostMs();
    if (Measuring()) return true;

    bool ok = FrameFilesOk;
    if (!FrameFilesOk) err << "nocturne-transitions: cannot write the frames into " << FrameFolder << "\n";
    if (Animation) {
      const int64_t last = Recorder.Frames().empty() ? 0 : Recorder.Frames().back().VirtualMs;
      const fs::path file = out / (Name + ".webp");
      if (!Animation->Finish(AnimationMs + std::max(kLastHoldMs, result.VirtualMs - last), file)) {
        err << "nocturne-transitions: cannot write " << file << "\n";
        ok = false;
      }
    }
    const QString title = QString("%1    %2 x %3    seed %4    %5 frame%6    %7 ms")
                              .arg(QString::fromStdString(Name))
                              .arg(O.Width)
                              .arg(O.Height)
                              .arg(O.Seed)
                              .arg(result.Frames)
                              .arg(result.Frames == 1 ? "" : "s")
                              .arg(result.VirtualMs);
    const fs::path sheet = out / (Name + ".png");
    if (!SaveSheet(ComposeSheet(title, SheetTiles(Recorder)), QString::fromStdString(sheet))) {
      err << "nocturne-transitions: cannot write " << sheet << "\n";
      ok = false;
    }
    return ok;
  }

 private:
  bool PrepareOutputs(const fs::path& out, std::ostream& err) {
    std::error_code error;
    fs::create_directories(out, error);
    if (O.Frames) {
      FrameFolder = out / Name;
      fs::create_directories(FrameFolder, error);
    }
    if (error) {
      err << "nocturne-transitions: cannot make the folder " << (O.Frames ? FrameFolder : out) << ": "
          << error.message() << "\n";
      return false;
    }
    if (O.Animate) {
      try {
        Animation = std::make_unique<TWebPAnimation>(O.Width, O.Height);
      } catch (const std::exception& e) {
        err << "nocturne-transitions: no animation: " << e.what() << "\n";
        return false;
      }
      Animation->Add(Recorder.Picture(), 0);
    }
    if (O.Frames || O.Animate) Recorder.OnFrame = [this](const TBitmap& f, int i, const TFrameInfo& info) { Keep(f, i, info); };
    return true;
  }

  void Keep(const TBitmap& frame, int index, const TFrameInfo& info) {
    if (O.Frames) {
      char name[32];
      std::snprintf(name, sizeof name, "frame-%04d.png", index + 1);
      FrameFilesOk = ImageOf(frame).save(QString::fromStdString(FrameFolder / name), "PNG") && FrameFilesOk;
    }
    if (Animation) {
      AnimationMs = index == 0 ? kOldHoldMs : AnimationMs + std::max(kShortestFrameMs, info.VirtualMs - PreviousMs);
      PreviousMs = info.VirtualMs;
      Animation->Add(frame, AnimationMs);
    }
  }

  // A real-clock run writes no files: sheets and frames come from the virtual one.
  bool Measuring() const { return O.Real != TOptions::TReal::Off; }

  const TOptions& O;
  const TPictures& Pictures;
  const std::string Name;
  TRealScreen* Screen;
  TVirtualEventLoop VirtualLoop;
  IEventLoop& Loop;
  TFrameRecorder Recorder;
  fs::path FrameFolder;
  bool FrameFilesOk = true;
  std::unique_ptr<TWebPAnimation> Animation;
  int64_t AnimationMs = 0, PreviousMs = 0;
};

}  // namespace

std::string ResultLine(const TEffectResult& r) {
  char line[256];
  std::snprintf(line, sizeof line,
                "%s frames=%d virtual_ms=%lld median_ms=%.2f worst_ms=%.2f first_ms=%.2f cpu_median_ms=%.2f "
                "cpu_worst_ms=%.2f prepare_ms=%.2f prepare_cpu_ms=%.2f ends_on_new=%s timed_out=%s",
                r.Name.c_str(), r.Frames, static_cast<long long>(r.VirtualMs), r.MedianMs, r.WorstMs, r.FirstMs,
                r.CpuMedianMs, r.CpuWorstMs, r.PrepareMs, r.PrepareCpuMs, r.EndsOnNew ? "yes" : "no",
                r.TimedOut ? "yes" : "no");
  if (!r.Real) return line;
  const TEffectResult::TRealTimes& t = *r.Real;
  char real[256];
  std::snprintf(real, sizeof real,
                " real_ms=%.0f real_median_ms=%.2f real_worst_ms=%.2f real_first_ms=%.2f cost_median_ms=%.2f "
                "cost_worst_ms=%.2f cost_first_ms=%.2f real_prepare_ms=%.2f prepare_cost_ms=%.2f",
                t.LengthMs, t.MedianMs, t.WorstMs, t.FirstMs, t.CostMedianMs, t.CostWorstMs, t.CostFirstMs,
                t.PrepareMs, t.PrepareCostMs);
  return line + std::string(real);
}

int RunWorkbench(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const TDrawList list;
  const TParsed parsed = ParseOptions(args, list.Names());
  if (!parsed.Error.empty()) {
    err << "nocturne-transitions: " << parsed.Error << "\n(nocturne-transitions --help says how to use it)\n";
    return 2;
  }
  const TOptions& o = parsed.Options;
  if (o.Mode == TOptions::TMode::Help) {
    out << UsageText();
    return 0;
  }
  if (o.Mode == TOptions::TMode::List) {
    for (std::string_view name : list.Names()) out << name << "\n";
    return 0;
  }
  TPictures pictures;
  if (!LoadPictures(o, pictures, err)) return 1;
  std::unique_ptr<TRealScreen> screen;
  if (o.Real != TOptions::TReal::Off) {
    screen = std::make_unique<TRealScreen>(
        o.Real == TOptions::TReal::Control ? TPresentPath::PictureControl : TPresentPath::ForeignWindow, o.Width,
        o.Height);
    if (!screen->Error().empty()) {
      err << "nocturne-transitions: " << screen->Error() << "\n";
      return 1;
    }
  }
  int status = 0;
  // On the wall clock each transition follows the one before, as in the
  // saver, and starts from that one's measure of a frame's cost.
  int64_t frameCostMs = 0;
  for (size_t i = 0; i < o.Effects.size(); ++i) {
    const std::string& name = o.Effects[i];
    if (o.All) err << "nocturne-transitions: [" << i + 1 << "/" << o.Effects.size() << "] " << name << std::endl;
    TEffectResult result;
    {
      TEffectRun run(o, pictures, name);
      if (!run.Run(list.Find(name), result, err)) status = 1;
    }
    if (screen && !result.Name.empty()) {
      TEffectResult real;
      TEffectRun run(o, pictures, name, screen.get());
      run.FrameCostMs = frameCostMs;
      run.Run(list.Find(name), real, err);
      frameCostMs = run.FrameCostMs;
      result.Real = real.Real;
    }
    if (!result.Name.empty()) out << ResultLine(result) << std::endl;  // it ran
  }
  return status;
}

}  // namespace nocturne::workbench
