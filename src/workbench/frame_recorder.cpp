/*
 * Notes each frame shown on a drawing area. Start sets the time bases; each Repaint presents on
 * the real screen when there is one, stores the frame's virtual, wall, thread-processor and cost
 * times since the previous frame's end, keeps a shrunken tile when tiles are kept, then calls
 * OnFrame. The bases are reset last, so recording and OnFrame count toward no frame, and TUntimed
 * moves them forward by its own lifetime. Tiles are thinned by doubling a stride, and TileNear
 * answers with the nearest kept one.
 */
#include "workbench/frame_recorder.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "workbench/pictures.h"

namespace nocturne::workbench {
namespace {

// Enough to pick about a dozen frames evenly from any transition.
constexpr size_t kMostTiles = 256;

}  // namespace

TFrameRecorder::TFrameRecorder(const IEventLoop& loop, int32_t width, int32_t height, int32_t tileBox,
                               IPictureControl* screen, std::function<double()> serverClock)
    : KeepTiles(!screen), Loop(loop), Screen(screen), ServerClock(std::move(serverClock)), W(width), H(height) {
  // The tile keeps the aspect ratio with its longer side at tileBox: 640x480 in a 160 box gives
  // scale 0.25 and a 160x120 tile, each side at least 1 pixel.
  const double scale = std::min(double(tileBox) / width, double(tileBox) / height);
  TileW = std::max(1, int32_t(std::lround(width * scale)));
  TileH = std::max(1, int32_t(std::lround(height * scale)));
  LastEnd = TClock::now();
}

double TFrameRecorder::ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double TFrameRecorder::CostNowMs() const {
  if (!Screen) return 0;
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6 + (ServerClock ? ServerClock() : 0);
}

void TFrameRecorder::Start() {
  if (KeepTiles) Before = {-1, Shrunk()};
  StartMs = Loop.NowMs();
  LastEnd = StartWall = TClock::now();
  LastEndCpu = ThreadCpuMs();
  LastEndCost = CostNowMs();
}

void TFrameRecorder::Repaint() {
  if (Screen) Screen->Repaint();  // the present is part of a frame's cost on a real screen
  // Taken after the present, so presenting is counted in the frame's times.
  const TClock::time_point shown = TClock::now();
  const double shownCpu = ThreadCpuMs(), shownCost = CostNowMs();
  TFrameInfo info;
  info.VirtualMs = Loop.NowMs() - StartMs;
  info.ComputeMs = std::chrono::duration<double, std::milli>(shown - LastEnd).count();
  info.CpuMs = shownCpu - LastEndCpu;
  info.ShownMs = std::chrono::duration<double, std::milli>(shown - StartWall).count();
  info.CostMs = shownCost - LastEndCost;
  const int index = int(FrameList.size());
  FrameList.push_back(info);
  if (KeepTiles) KeepTile(index);
  if (OnFrame) OnFrame(Picture(), index, info);
  // New bases after KeepTile and OnFrame, so their time is left out of the next frame.
  LastEnd = TClock::now();
  LastEndCpu = ThreadCpuMs();
  LastEndCost = CostNowMs();
}

QImage TFrameRecorder::Shrunk() const {
  // Smooth when shrinking; tiny areas are enlarged with sharp pixels.
  const Qt::TransformationMode mode = W > TileW ? Qt::SmoothTransformation : Qt::FastTransformation;
  return ImageOf(Screen ? Screen->Picture() : Bitmap).scaled(TileW, TileH, Qt::IgnoreAspectRatio, mode);
}

void TFrameRecorder::KeepTile(int index) {
  // Latest is replaced on every frame, so the last frame is at hand even when it is off the
  // stride.
  Latest = {index, Shrunk()};
  if (index % Stride != 0) return;
  Tiles[index] = Latest;
  // Past kMostTiles the stride doubles and tiles off it are dropped: 257 tiles at stride 1 leave
  // 129 (0, 2 ... 256).
  if (Tiles.size() <= kMostTiles) return;
  Stride *= 2;
  std::erase_if(Tiles, [&](const auto& entry) { return entry.first % Stride != 0; });
}

const TTile& TFrameRecorder::TileNear(int index) const {
  // At or after the latest frame, or with nothing kept, the latest tile is the nearest.
  if (index >= Latest.Index || Tiles.empty()) return Latest;
  auto after = Tiles.lower_bound(index);
  // Beyond every kept tile: the last kept one or Latest, whichever is closer, the kept one on a
  // tie.
  if (after == Tiles.end()) return Latest.Index - index < index - std::prev(after)->first ? Latest : std::prev(after)->second;
  if (after == Tiles.begin() || after->first == index) return after->second;
  const auto before = std::prev(after);
  // Between two kept tiles the closer one wins, the earlier on a tie.
  return index - before->first <= after->first - index ? before->second : after->second;
}

}  // namespace nocturne::workbench
