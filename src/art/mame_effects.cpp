#include "art/mame_effects.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "art/art_slideshow.h"
#include "base/file_names.h"
#include "base/random.h"
#include "gfx/png.h"

namespace nocturne {

namespace {

// The game's name as the label shows it: no folder, nothing from the first '.'.
std::string GameNameOf(const std::string& file) {
  std::string name = BareFileName(file);
  return name.substr(0, name.find('.'));
}

struct TStreamCloser {
  void operator()(FILE* stream) const { std::fclose(stream); }
};

// An archive member is decoded straight from memory: nothing is written.
void LoadPngBytes(std::vector<unsigned char>& bytes, TBitmap& bitmap, const TPngScale& scale) {
  if (bytes.empty()) throw EPngError("Error Reading File!");
  std::unique_ptr<FILE, TStreamCloser> stream(fmemopen(bytes.data(), bytes.size(), "rb"));
  if (!stream) throw EPngError("Error Reading File!");
  LoadPngStream(stream.get(), bitmap, scale);
}

}  // namespace

TMameEffects::TMameEffects(IEventLoop& loop, TArtSlideshow& slideshow)
    : TEffects(loop), Show(slideshow) {}

bool TMameEffects::CanContinue() {
  return TEffects::CanContinue() && !Show.Ending() && !Show.AddingGame();
}

std::string TMameEffects::ChoosePicture(const std::string& name) {
  Chosen.reset();
  std::string chosen = name;
  if (chosen.empty()) Show.OpenRandomArchive();
  TArtReader* reader = Show.ArtReader();
  if (!reader || reader->Count() == 0) return chosen;
  if (chosen.empty()) chosen = reader->Name(Random(reader->Count()));
  chosen = ChangeExtension(chosen, ".PNG");
  Chosen = reader->Read(chosen);
  return chosen;
}

bool TMameEffects::Decode(TArtPicture& picture, TBitmap& into, const TPngScale& scale) {
  try {
    if (!picture.FilePath.empty())
      LoadPng(picture.FilePath, into, scale);
    else
      LoadPngBytes(picture.Bytes, into, scale);
    return true;
  } catch (const std::exception& e) {
    // Not a picture: this transition goes without one; the user learns which once.
    if (Reported.insert(picture.Where).second)
      std::cerr << "nocturnesaver: cannot show " << picture.Where << ": " << e.what() << std::endl;
    return false;
  }
}

bool TMameEffects::LoadPicture(TBitmap& bitmap, bool fit, const std::string& name) {
  ChoosePicture(name);
  // Only a picture this request read counts.
  if (!Chosen) return false;
  TArtPicture picture = std::move(*Chosen);
  Chosen.reset();
  Show.ShowGameName(GameNameOf(picture.Name));
  // Decoded straight to the size it is shown at: a huge picture never exists
  // whole. Without fit that is the most any effect shows of it (the area).
  if (fit) {
    const TPngScale scale = TPngScale::StretchedTo(bitmap.Width(), bitmap.Height());
    // A 24-bit bitmap takes the stretched picture itself; another keeps its
    // format and has the picture drawn onto it.
    if (bitmap.PixelFormat() == 24 && !bitmap.Empty()) {
      if (!Decode(picture, bitmap, scale)) return false;
      bitmap.Canvas().CopyMode = TRop::SrcCopy;
      return true;
    }
    TBitmap decoded;
    if (!Decode(picture, decoded, scale) || decoded.Empty() || bitmap.Empty()) return false;
    bitmap.Canvas().CopyMode = TRop::SrcCopy;
    bitmap.Canvas().StretchDraw(Rect(0, 0, bitmap.Width(), bitmap.Height()), decoded);
    return true;
  }
  if (!Decode(picture, bitmap, TPngScale::ReducedTo(AreaWidth(), AreaHeight()))) return false;
  if (bitmap.PixelFormat() != 24) bitmap.SetPixelFormat(24);
  return true;
}

}  // namespace nocturne
