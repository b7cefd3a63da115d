#include "workbench/picture_source.h"

#include "gfx/bitmap_helpers.h"
#include "workbench/pictures.h"

namespace nocturne::workbench {

TPictureSource::TPictureSource(IEventLoop& loop, TFrameRecorder& recorder, const TBitmap& newPicture,
                               int32_t furtherWidth, int32_t furtherHeight)
    : TEffects(loop), Recorder(recorder), NewPicture(newPicture), FurtherW(furtherWidth), FurtherH(furtherHeight) {
  Control = &recorder;
}

bool TPictureSource::LoadPicture(TBitmap& bitmap, bool fit, const std::string&) {
  ++Requests;
  if (Requests == 1 && !fit) {
    // Copying a picture already in memory is the cheapest loading there is; it counts.
    AssignBitmap(bitmap, NewPicture);
    return true;
  }
  const bool stretch = fit && !bitmap.Empty();
  const int32_t w = stretch ? bitmap.Width() : FurtherW, h = stretch ? bitmap.Height() : FurtherH;
  // Drawing text is the workbench's cost, not the effect's: the saver reads its pictures.
  TFrameRecorder::TUntimed untimed(Recorder);
  DrawFurtherPicture(bitmap, w, h, Requests + 1);
  return true;
}

}  // namespace nocturne::workbench
