#pragma once
// The drawing area of a workbench run: a picture control that notes every
// frame shown on it (its number, virtual time and wall-clock compute time)
// and keeps a small copy of it for the contact sheet. Time spent recording is
// left out of the compute times.
#include <QImage>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "art/picture_target.h"
#include "gfx/bitmap.h"
#include "platform/event_loop.h"

namespace nocturne::workbench {

struct TFrameInfo {
  int64_t VirtualMs = 0;   // since the transition began
  double ComputeMs = 0;    // wall clock since the previous frame was shown
  double CpuMs = 0;        // the same in processor time of this thread, which other work on the machine does not swell
  // On a real screen only (see TFrameRecorder's screen):
  double ShownMs = 0;      // wall clock from the start to this frame being on the screen
  double CostMs = 0;       // processor time of the whole program and the X server since the previous frame
};

struct TTile {
  int Index = -1;  // 0-based frame index
  QImage Image;
};

class TFrameRecorder final : public IPictureControl {
 public:
  using TClock = std::chrono::steady_clock;

  // An area of width x height, whose tiles fit in a tileBox x tileBox square.
  // With a screen, the area is that real picture control's: every frame is
  // presented on it as the saver presents it (and counted in the frame's
  // times), no tiles are kept, and serverClock, when it knows the X server,
  // adds the server's processor time to each frame's cost.
  TFrameRecorder(const IEventLoop& loop, int32_t width, int32_t height, int32_t tileBox,
                 IPictureControl* screen = nullptr, std::function<double()> serverClock = {});

  TBitmap& Picture() override { return Screen ? Screen->Picture() : Bitmap; }
  int32_t Width() const override { return W; }
  int32_t Height() const override { return H; }
  bool IsVisible() const override { return Visible; }
  void Repaint() override;

  // The first frame's compute time counts from here, and what the area
  // shows now is the tile before the first frame.
  void Start();
  // Work inside the transition that is not the effect's (drawing a built-in
  // picture) is left out of the compute times while one of these lives.
  class TUntimed {
   public:
    explicit TUntimed(TFrameRecorder& r)
        : Recorder(r), Begin(TClock::now()), BeginCpu(ThreadCpuMs()), BeginCost(r.CostNowMs()) {}
    ~TUntimed() {
      Recorder.LastEnd += TClock::now() - Begin;
      Recorder.LastEndCpu += ThreadCpuMs() - BeginCpu;
      Recorder.LastEndCost += Recorder.CostNowMs() - BeginCost;
    }
    TUntimed(const TUntimed&) = delete;
    TUntimed& operator=(const TUntimed&) = delete;

   private:
    TFrameRecorder& Recorder;
    TClock::time_point Begin;
    double BeginCpu, BeginCost;
  };

  const std::vector<TFrameInfo>& Frames() const { return FrameList; }
  // Processor time of this thread.
  static double ThreadCpuMs();
  // Processor time of the program and the X server (real screen only; 0 otherwise).
  double CostNowMs() const;
  // The kept tile nearest to the frame index (the last frame is always kept).
  const TTile& TileNear(int index) const;
  const TTile& TileBefore() const { return Before; }
  int32_t TileWidth() const { return TileW; }
  int32_t TileHeight() const { return TileH; }

  // Called with every frame shown, untimed (writing frame files, encoding).
  std::function<void(const TBitmap& frame, int index, const TFrameInfo& info)> OnFrame;
  bool Visible = true;
  // Tiles for a contact sheet; a run that only measures keeps none.
  bool KeepTiles = true;

 private:
  void KeepTile(int index);
  QImage Shrunk() const;  // the area at tile size

  const IEventLoop& Loop;
  IPictureControl* Screen;
  std::function<double()> ServerClock;
  TClock::time_point StartWall;
  double LastEndCost = 0;
  int32_t W, H, TileW, TileH;
  TBitmap Bitmap;
  int64_t StartMs = 0;
  TClock::time_point LastEnd;
  double LastEndCpu = 0;
  std::vector<TFrameInfo> FrameList;
  // Tiles of every Stride-th frame; Stride doubles when too many are kept, so
  // memory stays bounded however long a transition runs.
  std::map<int, TTile> Tiles;
  int Stride = 1;
  TTile Latest;
  TTile Before;
};

}  // namespace nocturne::workbench
