#pragma once
// The transition runner (TEffects) and the base of every transition effect
// (TDrawEffect). An effect object lives for one transition: its constructor
// loads the new picture, Prepare does the work that shows nothing yet, Run
// plays the animation, and it is destroyed. The runner may create and prepare
// the next transition while the previous picture holds, so that the first
// frame is only the first frame's own work.
// Nothing here knows Qt or X11: drawing goes to an IPictureControl or an
// IForeignWindow, time and message processing to an IEventLoop.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "art/draw_list.h"
#include "art/picture_target.h"
#include "base/color.h"
#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/fast_dib.h"
#include "platform/event_loop.h"

namespace nocturne {

class TEffects {
 public:
  explicit TEffects(IEventLoop& loop);
  virtual ~TEffects();
  TEffects(const TEffects&) = delete;
  TEffects& operator=(const TEffects&) = delete;

  // The picture control to draw on; without one, effects draw into the
  // window given to RunEffect.
  IPictureControl* Control = nullptr;

  bool Busy() const { return IsBusy; }
  // True while a transition is being prepared ahead of its time.
  bool Preparing() const { return IsPreparing; }
  bool HasPreparedEffect() const { return Prepared.has_value(); }
  const TDrawList& DrawList() const { return List; }
  IForeignWindow* WindowHandle() const { return Window; }

  // One random transition from the draw list.
  void RunRandomEffect(IForeignWindow* window = nullptr);
  // Runs one transition to its end. Never nests: while an effect runs, a
  // further call only takes over the window. Whatever the effect throws is
  // swallowed, so the next transition runs as usual.
  void RunEffect(TEffectFactory factory, IForeignWindow* window = nullptr);

  // Creates and prepares the next transition now, to be run later by
  // RunPreparedEffect: the draws of its choice, its picture and its set-up
  // happen here, in the order a direct run makes them. Messages are processed
  // between the stages of a long preparation; one that CanContinue stops is
  // dropped. Does nothing while a transition runs or one is prepared already.
  void PrepareRandomEffect(IForeignWindow* window = nullptr);
  void PrepareEffect(TEffectFactory factory, IForeignWindow* window = nullptr);
  // Runs the prepared transition when what it was made for still holds (the
  // same window, area size and picture shown, nothing drawn since); otherwise
  // drops it and runs a new random one, as RunRandomEffect does.
  void RunPreparedEffect(IForeignWindow* window = nullptr);
  void DiscardPreparedEffect() { Prepared.reset(); }

  // The canvas of the drawing area. Asking for it counts as drawing on it:
  // the next wait shows the result.
  TCanvas& GetCanvas();
  // Shows the frame drawn so far and processes pending messages.
  void Update();
  // Shows what was drawn on the canvas since the last showing, if anything.
  // Every wait calls it first, so drawing reaches the screen even without an
  // Update, as it does on a window that paints itself.
  void ShowDrawing();
  // Processes messages until more than ms have passed or CanContinue turns
  // false (at least once). Returns CanContinue.
  bool Wait(int64_t ms);
  // The drawing area's size: the control's, or the window's.
  int32_t AreaWidth() const;
  int32_t AreaHeight() const;

  // What the last frame measured took on this screen, from its start until
  // it was shown (0 before any): transitions take it for the cost of their
  // next frame, their first included.
  int64_t FrameCostMs() const { return LastFrameCostMs; }
  void AssumeFrameCostMs(int64_t ms) { LastFrameCostMs = ms; }

  // Benchmarks switch showing frames off to time the pixel work alone.
  void SetPresenting(bool on) { Presenting = on; }
  IEventLoop& Loop() { return EventLoop; }

  // The picture source. The base class has none; TMameEffects reads the art archives.
  // A surface is filled through LoadPicture: with fit, a picture stretched to
  // the surface's size; without, one at its own size (or none: empty).
  virtual void LoadPictureDIB(TFastDIB& surface, bool fit);
  virtual bool CanContinue();
  virtual std::string ChoosePicture(const std::string& name);
  virtual bool LoadPicture(TBitmap& bitmap, bool fit, const std::string& name);

 private:
  friend class TDrawEffect;
  // Gives the window canvas the window's size. The bitmap lives across
  // transitions because it is the only record of what the window shows.
  void PrepareWindowCanvas();
  void UseWindow(IForeignWindow* window);
  // The canvas for reading what the drawing area shows; not a drawing.
  TCanvas& CanvasToRead();
  void Present();

  // A transition made ready ahead, and what it was made for. A preparation
  // that threw keeps its place with no effect: its turn shows nothing, as
  // the direct run's failure would, so the next draws stay in order.
  struct TPrepared {
    TEffectFactory Factory = nullptr;
    std::unique_ptr<TDrawEffect> Effect;
    IForeignWindow* Window = nullptr;
    IPictureControl* Control = nullptr;
    const TBitmap* Shown = nullptr;  // the bitmap the area shows, and its size
    int32_t ShownWidth = 0, ShownHeight = 0;
    int32_t Width = 0, Height = 0;   // the area's
    uint64_t Drawings = 0;
  };
  // Creates and prepares one transition; empty when CanContinue stopped it.
  std::optional<TPrepared> Make(TEffectFactory factory);
  bool StillHolds(const TPrepared& prepared);
  void RunMade(TPrepared& prepared);
  void NoteArea(TPrepared& prepared);
  // A failed transition only costs its picture; the next one runs as usual.
  // It still says so, or a broken effect would just vanish from the show.
  void Report(TEffectFactory factory, const char* what) const;

  IEventLoop& EventLoop;
  TDrawList List;
  IForeignWindow* Window = nullptr;
  bool IsBusy = false;
  bool IsPreparing = false;
  bool Presenting = true;
  int64_t FrameStartMs = -1;  // when a frame a transition measures began, until it is shown
  int64_t LastFrameCostMs = 0;
  bool Drawn = false;      // the canvas was handed out since the last showing
  uint64_t Drawings = 0;   // times the canvas was handed out
  TBitmap WindowBitmap;
  TBitmap* WindowFrame = &WindowBitmap;  // the window's own frame, when it keeps one
  std::optional<TPrepared> Prepared;
};

class TDrawEffect {
 public:
  explicit TDrawEffect(TEffects& effects);
  virtual ~TDrawEffect();
  TDrawEffect(const TDrawEffect&) = delete;
  TDrawEffect& operator=(const TDrawEffect&) = delete;

  // The work before the first frame that shows nothing, the grab of the old
  // picture included: a long set-up goes here, and may run while the
  // previous picture still holds. A long one calls PrepareStep between its
  // stages, and stops, returning false, when CanContinue turns false; Run
  // follows a complete preparation only.
  virtual bool Prepare() { return true; }
  virtual void Run() = 0;
  virtual bool CanContinue();

 protected:
  TCanvas& Canvas() { return Effects.GetCanvas(); }
  void Update() { Effects.Update(); }
  // Every way of letting time pass below first shows what was drawn on the
  // canvas since the last showing, so an effect that only draws and waits is
  // seen frame by frame.
  //
  // Processes messages until more than ms have passed or CanContinue turns
  // false (at least once). Returns CanContinue.
  bool Wait(int64_t ms);
  // A plain delay: processes messages until more than ms have passed,
  // whatever CanContinue says.
  void Pause(int64_t ms);
  // Marks the start of a frame for the pacing of EndFrame and PaceFrame. A
  // frame also begins where the last one's pacing ended, and at creation.
  void BeginFrame();
  // Ends a frame: shows it (Update), then paces it like PaceFrame.
  bool EndFrame(int64_t minFrameMs);
  // Processes messages until more than minFrameMs have passed since the frame
  // began or CanContinue turns false. The next frame begins on return.
  // Returns CanContinue.
  bool PaceFrame(int64_t minFrameMs);
  void ProcessMessages();
  // Keeping the designed length on a screen where frames cost more than the
  // design gives them. An effect asks before each frame; a frame that could
  // reach the screen only after its time on the design's clock is left out:
  // the effect advances its state, draws nothing and does not wait for it.
  // frameMs is the frame's length on the design's clock: its waits when the
  // work takes no time, a round of messages counted as 1 ms. framesAfter is
  // the number of frames still to come, -1 when not known. The last frame is
  // always drawn, and so is every frame while frames cost no measurable time
  // (the virtual clock), so the frames a seeded run draws there stay the same.
  bool DrawThisFrame(int64_t frameMs, int32_t framesAfter = -1);
  // Between the stages of a preparation: processes messages and says whether
  // to go on. Shows nothing.
  bool PrepareStep();

  void DrawPicture(const TRect& rect, const TBitmap& bitmap);
  // The old picture: what the drawing area shows now, or a random picture
  // stretched to the area when it shows only black.
  void GrabScreen(TBitmap& bitmap);
  void GrabScreenDIB(TFastDIB& surface);
  void FitPictures();
  // Rescales a surface and leaves it top-down, as every surface of the
  // framework is, so that the memory rows of any two of them line up. A
  // surface made from an empty picture has no row order yet; this gives it one.
  static void ResizeSurface(TFastDIB& surface, int32_t width, int32_t height);

  TEffects& Effects;
  TBitmap Picture;  // the new picture at its own size
  TBitmap Buffer;
  TBitmap Spare;
  TFastDIB PictureDIB;
  TFastDIB BufferDIB;
  TRect PictureRect;
  TRect ScreenRect;
  int32_t ScreenWidth = 0;
  int32_t ScreenHeight = 0;

 private:
  friend class TEffects;
  void BeginSchedule();
  int64_t FrameStartMs = 0;
  int64_t ScheduleStartMs = 0;
  int64_t ScheduleMs = 0;  // the design's clock since the run began
  bool LeftOut = false;    // a frame was left out
};

// 1 up, 2 down, 3 left, 4 right, each with chance 1/4.
int32_t RandomDirection();

// a * b / c rounded half away from zero, through 64 bits; -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

}  // namespace nocturne
