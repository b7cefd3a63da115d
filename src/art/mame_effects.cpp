#include "art/mame_effects.h"

#include <filesystem>
#include <system_error>

#include "art/art_slideshow.h"
#include "base/file_names.h"
#include "base/random.h"
#include "gfx/png.h"

namespace nocturne {

namespace {

// Deletes the extracted picture however its loading ends.
class TExtractedFile {
 public:
  explicit TExtractedFile(std::string path) : Path(std::move(path)) {}
  ~TExtractedFile() {
    std::error_code ec;
    std::filesystem::remove(Path, ec);  // a file we cannot delete costs nothing
  }
  TExtractedFile(const TExtractedFile&) = delete;
  TExtractedFile& operator=(const TExtractedFile&) = delete;

 private:
  std::string Path;
};

// The game's name as the label shows it: no folder, nothing from the first '.'.
std::string GameNameOf(const std::string& file) {
  std::string name = BareFileName(file);
  return name.substr(0, name.find('.'));
}

}  // namespace

TMameEffects::TMameEffects(IEventLoop& loop, TArtSlideshow& slideshow)
    : TEffects(loop), Show(slideshow) {}

bool TMameEffects::CanContinue() {
  return TEffects::CanContinue() && !Show.Ending() && !Show.AddingGame();
}

std::string TMameEffects::ChoosePicture(const std::string& name) {
  Extracted.clear();
  std::string chosen = name;
  if (chosen.empty()) Show.OpenRandomArchive();
  TArtReader* reader = Show.ArtReader();
  if (!reader || reader->Count() == 0) return chosen;
  if (chosen.empty()) chosen = reader->Name(Random(reader->Count()));
  chosen = ChangeExtension(chosen, ".PNG");
  Extracted = reader->Extract(chosen);
  return chosen;
}

bool TMameEffects::LoadPicture(TBitmap& bitmap, bool fit, const std::string& name) {
  ChoosePicture(name);
  // Only a file this request wrote counts: a stale one of the same name must not.
  if (Extracted.empty()) return false;
  const TExtractedFile cleanup(Extracted);
  Show.ShowGameName(GameNameOf(Extracted));
  try {
    if (fit) {
      TBitmap picture;
      LoadPng(Extracted, picture);
      if (picture.Empty() || bitmap.Empty()) return false;
      bitmap.Canvas().CopyMode = TRop::SrcCopy;
      bitmap.Canvas().StretchDraw(Rect(0, 0, bitmap.Width(), bitmap.Height()), picture);
    } else {
      LoadPng(Extracted, bitmap);
      if (bitmap.PixelFormat() != 24) bitmap.SetPixelFormat(24);
    }
  } catch (const std::exception&) {
    return false;  // not a picture: this transition goes without one
  }
  return true;
}

}  // namespace nocturne
