#pragma once
// The transition runner of the workbench with its own pictures: the first
// picture an effect asks for at its own size is the new picture; every later
// request gets a further built-in picture (3, 4 ...), stretched to the
// bitmap's size when asked to fit, else at the new picture's built-in size.
#include <string>

#include "art/effects.h"
#include "workbench/frame_recorder.h"

namespace nocturne::workbench {

class TPictureSource final : public TEffects {
 public:
  // further* is the size of further pictures asked for at their own size.
  TPictureSource(IEventLoop& loop, TFrameRecorder& recorder, const TBitmap& newPicture, int32_t furtherWidth,
                 int32_t furtherHeight);

  bool LoadPicture(TBitmap& bitmap, bool fit, const std::string& name) override;

 private:
  TFrameRecorder& Recorder;
  const TBitmap& NewPicture;
  int32_t FurtherW, FurtherH;
  int Requests = 0;
};

}  // namespace nocturne::workbench
