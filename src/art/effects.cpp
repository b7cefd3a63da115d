/*
 * Runs picture transitions one at a time, either straight away (RunEffect) or made ahead
 * (PrepareEffect) and run later by RunPreparedEffect once StillHolds confirms the drawing area is
 * unchanged. Make builds an effect through its factory, whose constructor loads the new picture,
 * then calls Prepare and records the area it was made for. RunMade starts the effect's pacing and
 * plays it. IsBusy and IsPreparing stop re-entry from messages processed during a run or
 * preparation. Effects draw through GetCanvas, and Present shows the result on the control or
 * window and measures what the frame cost.
 */
#include "art/effects.h"

#include <algorithm>
#include <exception>
#include <iostream>

#include "base/random.h"
#include "gfx/bitmap_helpers.h"
#include "gfx/blit.h"

namespace nocturne {

// ---- TEffects ----

TEffects::TEffects(IEventLoop& loop) : EventLoop(loop) {}
TEffects::~TEffects() = default;

void TEffects::UseWindow(IForeignWindow* window) {
  // Another window's own frame is not this one's, and may be gone with it.
  if (window != Window) WindowFrame = &WindowBitmap;
  Window = window;
}

void TEffects::RunRandomEffect(IForeignWindow* window) {
  const int index = Random(List.Count());
  RunEffect(List.Factory(index), window);
}

void TEffects::RunEffect(TEffectFactory factory, IForeignWindow* window) {
  // The window is taken over before the busy check, so a call arriving during a run still
  // redirects where the running effect presents.
  UseWindow(window);
  if (IsBusy || IsPreparing) return;  // a timer tick inside a running transition
  IsBusy = true;
  // Make is empty when Prepare stopped. A factory that threw gives a null effect, which RunMade
  // skips.
  if (std::optional<TPrepared> made = Make(factory)) RunMade(*made);
  IsBusy = false;
}

void TEffects::PrepareRandomEffect(IForeignWindow* window) {
  // The guard comes before the random draw, so a refused preparation uses up no random number.
  if (IsBusy || IsPreparing || Prepared) return;
  const int index = Random(List.Count());
  PrepareEffect(List.Factory(index), window);
}

void TEffects::PrepareEffect(TEffectFactory factory, IForeignWindow* window) {
  if (IsBusy || IsPreparing || Prepared) return;
  UseWindow(window);
  // While set, any RunEffect or RunPreparedEffect reached through PrepareStep's message processing
  // returns at once.
  IsPreparing = true;
  std::optional<TPrepared> made = Make(factory);
  IsPreparing = false;
  Prepared = std::move(made);
}

void TEffects::RunPreparedEffect(IForeignWindow* window) {
  UseWindow(window);
  if (IsBusy || IsPreparing) return;
  // Any drawing since the preparation, or a change of window, control or size, makes the stored
  // grab and sizes stale.
  if (Prepared && !StillHolds(*Prepared)) Prepared.reset();
  if (!Prepared) {
    RunRandomEffect(window);
    return;
  }
  IsBusy = true;
  // It is taken out of Prepared before running, so HasPreparedEffect is false during the run and a
  // new preparation may follow it.
  TPrepared made = std::move(*Prepared);
  Prepared.reset();
  RunMade(made);
  IsBusy = false;
}

std::optional<TEffects::TPrepared> TEffects::Make(TEffectFactory factory) {
  TPrepared made;
  made.Factory = factory;
  try {
    made.Effect = factory(*this);
    // Returning here destroys the effect, and nothing is kept for RunPreparedEffect.
    if (!made.Effect->Prepare()) return std::nullopt;  // stopped: the old picture stays
  } catch (const std::exception& e) {
    Report(factory, e.what());
    made.Effect.reset();
  } catch (...) {
    Report(factory, "unknown exception");
    made.Effect.reset();
  }
  // This is noted after the constructor and Prepare, because the constructor's PrepareWindowCanvas
  // may switch WindowFrame or resize it.
  NoteArea(made);
  return made;
}

void TEffects::NoteArea(TPrepared& made) {
  made.Window = Window;
  made.Control = Control;
  // Shown is the control's picture or the window's frame bitmap. Its identity and size both count
  // in StillHolds.
  made.Shown = Control ? &Control->Picture() : WindowFrame;
  made.ShownWidth = made.Shown->Width();
  made.ShownHeight = made.Shown->Height();
  made.Width = AreaWidth();
  made.Height = AreaHeight();
  made.Drawings = Drawings;
}

bool TEffects::StillHolds(const TPrepared& made) {
  TPrepared now;
  NoteArea(now);  // the factory and effect play no part
  return made.Window == now.Window && made.Control == now.Control && made.Shown == now.Shown &&
         made.ShownWidth == now.ShownWidth && made.ShownHeight == now.ShownHeight && made.Width == now.Width &&
         made.Height == now.Height && made.Drawings == now.Drawings;
}

void TEffects::RunMade(TPrepared& made) {
  if (!made.Effect) return;  // its preparation failed, and said so
  try {
    made.Effect->BeginFrame();  // the first frame's pacing counts from here, not from the preparation
    made.Effect->BeginSchedule();
    made.Effect->Run();
  } catch (const std::exception& e) {
    Report(made.Factory, e.what());
  } catch (...) {
    Report(made.Factory, "unknown exception");
  }
  // The effect is destroyed here, so its bitmaps are freed before the next transition is made.
  made.Effect.reset();
}

void TEffects::Report(TEffectFactory factory, const char* what) const {
  const std::string_view name = List.NameOf(factory);
  // A factory missing from the list gives an empty name.
  std::cerr << "nocturnesaver: transition " << (name.empty() ? "(unlisted)" : name) << " failed: " << what
            << std::endl;
}

TCanvas& TEffects::GetCanvas() {
  Drawn = true;
  // Drawings only grows. StillHolds compares it to tell whether anything was drawn since a
  // preparation.
  ++Drawings;
  return CanvasToRead();
}

TCanvas& TEffects::CanvasToRead() {
  if (Control) {
    TBitmap& picture = Control->Picture();
    // A fresh control picture is sized to the control and cleared black, so reading it before
    // anything was shown gives black, which GrabScreen takes as nothing shown.
    if (picture.Empty()) {
      picture.SetSize(Control->Width(), Control->Height());
      picture.Dib().Clear(clBlack);
    }
    return picture.Canvas();
  }
  return WindowFrame->Canvas();
}

void TEffects::Present() {
  // Drawn is cleared even when presenting is off, so ShowDrawing does not keep retrying.
  Drawn = false;
  if (!Presenting) return;
  if (Control)
    Control->Repaint();
  else if (Window)
    Window->Present(*WindowFrame);
  // Only frames started by DrawThisFrame are measured, and each is measured once. For example,
  // FrameStartMs 1000 and shown at 1030 gives LastFrameCostMs 30.
  if (FrameStartMs >= 0) {
    LastFrameCostMs = EventLoop.NowMs() - FrameStartMs;
    FrameStartMs = -1;
  }
}

void TEffects::Update() {
  Present();
  EventLoop.ProcessMessages();
}

void TEffects::ShowDrawing() {
  if (Drawn) Present();
}

bool TEffects::Wait(int64_t ms) {
  ShowDrawing();
  WaitMs(EventLoop, ms, [this] { return !CanContinue(); });
  return CanContinue();
}

int32_t TEffects::AreaWidth() const {
  if (Control) return Control->Width();
  return Window ? Window->Width() : 0;
}

int32_t TEffects::AreaHeight() const {
  if (Control) return Control->Height();
  return Window ? Window->Height() : 0;
}

void TEffects::PrepareWindowCanvas() {
  if (Control || !Window) return;
  const int32_t w = Window->Width(), h = Window->Height();
  // The window's own frame is preferred when it offers one. Otherwise WindowBitmap is resized only
  // on a size change, so its content survives between transitions.
  if (TBitmap* own = Window->OwnFrame(w, h)) {
    WindowFrame = own;
    return;
  }
  WindowFrame = &WindowBitmap;
  if (WindowBitmap.Width() != w || WindowBitmap.Height() != h) WindowBitmap.SetSize(w, h);
}

void TEffects::LoadPictureDIB(TFastDIB& surface, bool fit) {
  TBitmap picture;
  // With fit, the presized bitmap gives LoadPicture the size to stretch to. Without fit, the
  // picture keeps its size and is reduced to the area.
  if (fit) picture.SetSize(surface.Width(), surface.RowCount());  // black until a picture comes
  LoadPicture(picture, fit, {});
  if (!fit) ReduceToArea(picture, AreaWidth(), AreaHeight());
  surface.CopyFromBitmap(picture);
}

bool TEffects::CanContinue() {
  if (Control) return Control->IsVisible();
  // With no window and no control, every effect stops at its first check.
  return Window && Window->IsVisible();
}

std::string TEffects::ChoosePicture(const std::string&) { return {}; }

// The base source loads nothing and leaves the bitmap as it was.
bool TEffects::LoadPicture(TBitmap&, bool, const std::string&) { return false; }

// ---- TDrawEffect ----

TDrawEffect::TDrawEffect(TEffects& effects) : Effects(effects) {
  Effects.PrepareWindowCanvas();
  Effects.LoadPicture(Picture, false, {});
  // Before any copy is made: a huge picture would otherwise be copied four times.
  ReduceToArea(Picture, Effects.AreaWidth(), Effects.AreaHeight());
  // Buffer and Spare start as copies of the reduced new picture, so an effect can restore Picture
  // from Buffer after working on it.
  AssignBitmap(Buffer, Picture);
  AssignBitmap(Spare, Picture);
  PictureDIB.CopyFromBitmap(Picture);
  BufferDIB.CopyFromBitmap(Buffer);
  TCanvas& canvas = Effects.CanvasToRead();  // setting the brush draws nothing
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = clBlack;
  ScreenWidth = Effects.AreaWidth();
  ScreenHeight = Effects.AreaHeight();
  ScreenRect = Rect(0, 0, ScreenWidth, ScreenHeight);
  // The first frame's pacing counts from creation until BeginFrame resets it.
  FrameStartMs = Effects.Loop().NowMs();
}

TDrawEffect::~TDrawEffect() = default;

bool TDrawEffect::PrepareStep() {
  // Unlike ProcessMessages, this does not show pending drawing, so a preparation keeps the old
  // picture on screen.
  Effects.Loop().ProcessMessages();
  return CanContinue();
}

bool TDrawEffect::CanContinue() { return Effects.CanContinue(); }

bool TDrawEffect::Wait(int64_t ms) {
  Effects.ShowDrawing();
  WaitMs(Effects.Loop(), ms, [this] { return !CanContinue(); });
  return CanContinue();
}

void TDrawEffect::Pause(int64_t ms) {
  Effects.ShowDrawing();
  WaitMs(Effects.Loop(), ms);
}

void TDrawEffect::ProcessMessages() {
  Effects.ShowDrawing();
  Effects.Loop().ProcessMessages();
}

void TDrawEffect::BeginSchedule() {
  ScheduleStartMs = Effects.Loop().NowMs();
  ScheduleMs = 0;
  LeftOut = false;
  // A cost of -1 stops Present from measuring until DrawThisFrame starts a frame.
  Effects.FrameStartMs = -1;
}

bool TDrawEffect::DrawThisFrame(int64_t frameMs, int32_t framesAfter) {
  const int64_t now = Effects.Loop().NowMs();
  // A frame is taken to cost what the last one measured did, from its start
  // until it was shown: this transition's, or before its first, the last one's.
  const int64_t cost = Effects.LastFrameCostMs;
  // A negative frameMs advances the design's clock by nothing.
  ScheduleMs += std::max<int64_t>(frameMs, 0);
  const int64_t elapsed = now - ScheduleStartMs;
  // Example: frameMs 10, ScheduleMs grows from 30 to 40, elapsed 30 and cost 25. Then 30+25 > 40,
  // so the frame is left out. With framesAfter -1 the second test below is skipped.
  bool draw = framesAfter == 0 || cost <= 0 || elapsed + cost <= ScheduleMs;
  // A frame that would leave the last one no time to be on time is left out too.
  if (draw && framesAfter > 0 && cost > 0)
    draw = elapsed + 2 * cost <= ScheduleMs + framesAfter * std::max<int64_t>(frameMs, 0);
  if (!draw) {
    LeftOut = true;
    return false;
  }
  // Where frames were left out, the last one still reaches the screen at its
  // time, where its slot on the design's clock begins (its wait follows it), not early.
  if (framesAfter == 0 && LeftOut) {
    IEventLoop& loop = Effects.Loop();
    // Example: start 0, ScheduleMs 200, frameMs 10 and cost 25 give due 165. The frame then
    // appears near 190, where its slot begins.
    const int64_t due = ScheduleStartMs + ScheduleMs - std::max<int64_t>(frameMs, 0) - cost;
    while (loop.NowMs() < due && CanContinue()) loop.WaitForMessages(due);
  }
  // Present measures from here until the frame is shown, giving the cost the next frame assumes.
  Effects.FrameStartMs = Effects.Loop().NowMs();
  return true;
}

void TDrawEffect::BeginFrame() { FrameStartMs = Effects.Loop().NowMs(); }

bool TDrawEffect::EndFrame(int64_t minFrameMs) {
  Update();
  return PaceFrame(minFrameMs);
}

bool TDrawEffect::PaceFrame(int64_t minFrameMs) {
  Effects.ShowDrawing();
  IEventLoop& loop = Effects.Loop();
  // The test uses <=, and the deadline is one past it, so the wait lasts more than minFrameMs.
  // FrameStartMs 1000 with 30 waits until 1031.
  while (loop.NowMs() - FrameStartMs <= minFrameMs && CanContinue())
    loop.WaitForMessages(FrameStartMs + minFrameMs + 1);
  FrameStartMs = loop.NowMs();
  return CanContinue();
}

void TDrawEffect::DrawPicture(const TRect& rect, const TBitmap& bitmap) {
  if (bitmap.Empty() || !CanContinue()) return;
  TCanvas& canvas = Canvas();
  // The caller's copy mode is restored, and asking for Canvas counts as drawing.
  const TRop mode = canvas.CopyMode;
  canvas.CopyMode = TRop::SrcCopy;
  canvas.StretchDraw(rect, bitmap);
  canvas.CopyMode = mode;
}

void TDrawEffect::GrabScreen(TBitmap& bitmap) {
  bitmap.SetSize(ScreenWidth, ScreenHeight);
  // A zero-sized area leaves nothing to grab or test.
  if (bitmap.Empty()) return;
  TCanvas& target = bitmap.Canvas();
  target.CopyMode = TRop::SrcCopy;
  target.CopyRect(ScreenRect, Effects.CanvasToRead(), ScreenRect);
  // Only black means nothing has been shown yet: start from a picture instead.
  if (IsAllOneColour(bitmap, clBlack)) Effects.LoadPicture(bitmap, true, {});
}

void TDrawEffect::GrabScreenDIB(TFastDIB& surface) {
  // As GrabScreen, straight into the surface: a bitmap in between would cost a
  // second copy of the screen and fresh memory on the first frame.
  const int32_t w = std::max(ScreenWidth, 0), h = std::max(ScreenHeight, 0);
  surface.SetSize(w, -h, 24);
  if (w == 0 || h == 0) return;
  const TFastDIB* screen = Effects.CanvasToRead().GetTarget();
  // A missing or smaller screen surface is cleared first, so any part not copied is black, and a
  // fully black result loads a picture instead.
  if (!screen || screen->Width() < w || screen->RowCount() < h) surface.Clear(clBlack);
  if (screen) StretchBlit(surface, 0, 0, w, h, *screen, 0, 0, w, h, TRop::SrcCopy);
  if (!IsAllOneColour(surface, clBlack)) return;
  TBitmap picture;
  picture.SetSize(w, h);
  Effects.LoadPicture(picture, true, {});
  surface.CopyFromBitmap(picture);
}

void TDrawEffect::FitPictures() {
  // Every work bitmap and surface is fitted to the new picture's own size, not to the screen.
  PictureRect = Rect(0, 0, Picture.Width(), Picture.Height());
  FitBitmap(Picture, PictureRect);
  FitBitmap(Buffer, PictureRect);
  FitBitmap(Spare, PictureRect);
  ResizeSurface(PictureDIB, PictureRect.Right, PictureRect.Bottom);
  ResizeSurface(BufferDIB, PictureRect.Right, PictureRect.Bottom);
}

void TDrawEffect::ResizeSurface(TFastDIB& surface, int32_t width, int32_t height) {
  surface.Resize(width, height);
  surface.MakeTopDown();
}

int32_t RandomDirection() {
  constexpr int32_t kDirections[4] = {3, 4, 1, 2};
  return kDirections[Random(4)];
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  // Example: MulDiv(255, 7, 15) gives (1785+7)/15 = 119. MulDiv(-7, 1, 2) gives magnitude (7+1)/2
  // = 4, so -4.
  if (c == 0) return -1;
  const int64_t product = int64_t(a) * b;
  const bool negative = (product < 0) != (c < 0);
  // A product of two int32 values cannot be INT64_MIN, so negating it is defined. c is widened
  // before negating, so INT32_MIN works as well.
  const uint64_t p = uint64_t(product < 0 ? -product : product);
  const uint64_t d = uint64_t(c < 0 ? -int64_t(c) : int64_t(c));
  const int64_t magnitude = int64_t((p + d / 2) / d);
  return int32_t(negative ? -magnitude : magnitude);
}

}  // namespace nocturne
