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
// 24-bit top-down bitmap (blue, green, red bytes; rows ScanLine(y), RowStep
// apart) of the window's size.
class IForeignWindow {
 public:
  virtual ~IForeignWindow() = default;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual bool IsVisible() const = 0;
  virtual void Present(const TBitmap& frame) = 0;
};

}  // namespace nocturne
