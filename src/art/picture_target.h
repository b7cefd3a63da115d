#pragma once
// The two places a transition can draw. The Qt layer implements
// IPictureControl for its picture widgets (the loading screen's Image, the
// settings window's ArtImage); the X11 layer implements IForeignWindow for
// the preview window named on the command line.
#include <cstdint>

namespace nocturne {

class TBitmap;

// A picture widget that shows a bitmap of ours.
class IPictureControl {
 public:
  virtual ~IPictureControl() = default;
  // The bitmap the control shows. The effects draw straight into it; an empty
  // bitmap is given the control's size on first use.
  virtual TBitmap& Picture() = 0;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual bool IsVisible() const = 0;
  // Shows what was drawn into Picture() since the last call.
  virtual void Repaint() = 0;
};

// A window of another program that we draw into (the preview). The frame is a
// top-down bitmap of the window's size (rows ScanLine(y), RowStep apart): the
// window's own (OwnFrame), or else a 24-bit one of blue, green, red bytes.
class IForeignWindow {
 public:
  virtual ~IForeignWindow() = default;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual bool IsVisible() const = 0;
  virtual void Present(const TBitmap& frame) = 0;
  // The bitmap to draw the frames in when the window keeps its own (one it
  // shows without converting or copying it), given width x height and any
  // pixel format; Present is then handed that bitmap. Null: the runner keeps
  // a 24-bit bitmap of its own.
  virtual TBitmap* OwnFrame(int32_t /*width*/, int32_t /*height*/) { return nullptr; }
};

}  // namespace nocturne
