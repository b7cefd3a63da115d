#include "art/art_slideshow.h"

#include <algorithm>

#include "base/file_names.h"
#include "base/random.h"
#include "gfx/bitmap_helpers.h"

namespace nocturne {

namespace {
// How often the preview's pause looks whether its window is still shown.
constexpr int64_t kPreviewPollMs = 50;
constexpr int64_t kPictureHoldMs = 2000;
constexpr int kFadeStep = 100;
}  // namespace

TArtSlideshow::TArtSlideshow(IEventLoop& loop, TArtHooks hooks)
    : Loop(loop),
      Host(std::move(hooks)),
      EffectsRunner(std::make_unique<TMameEffects>(loop, *this)) {}

TArtSlideshow::~TArtSlideshow() = default;

void TArtSlideshow::SetArtPaths(const std::string& mameExecutable) {
  const size_t slash = mameExecutable.rfind('/');
  SetArtFolder(slash == std::string::npos ? std::string() : mameExecutable.substr(0, slash + 1));
}

void TArtSlideshow::SetArtFolder(const std::string& folder) {
  Folder = folder;
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
  for (size_t i = 0; i < Paths.size(); ++i) Paths[i] = Folder + RelativePaths[i];
  DiscardArtReader();
}

// The archive of a kind wins over a folder of pictures of that kind: in the
// classic layout the archive lies in that very folder, and only the archive
// is the art the user put there.
std::optional<std::string> TArtSlideshow::FindArtSource(size_t kind) {
  // Art packs name the control panels differently.
  const std::string alternative = kind == 5 ? Folder + "cpanel/cpanel.zip" : std::string();
  for (const std::string& archive : {Paths[kind], alternative})
    if (!archive.empty())
      if (auto found = FindCaseBlind(archive)) return found;
  for (const std::string& archive : {Paths[kind], alternative}) {
    if (archive.empty()) continue;
    const std::string folder = archive.substr(0, archive.rfind('/') + 1);
    const auto found = FindCaseBlind(folder);
    // A folder counts when it holds pictures; the reader keeps its listing.
    if (found && Reader->Open(*found) && Reader->Count() > 0) return found->back() == '/' ? *found : *found + "/";
  }
  return std::nullopt;
}

void TArtSlideshow::OpenArtReader() {
  if (Reader) return;
  Archives.clear();
  Reader = std::make_unique<TArtReader>();
  for (size_t i = 1; i < Paths.size(); ++i)
    if (auto found = FindArtSource(i)) Archives.push_back(*found);
  Reader->Close();
}

void TArtSlideshow::DiscardArtReader() {
  Reader.reset();
  Archives.clear();
}

void TArtSlideshow::OpenRandomArchive() {
  OpenArtReader();
  if (Archives.empty()) return;
  Reader->Open(Archives[size_t(Random(int(Archives.size())))]);
}

void TArtSlideshow::ArtTimerTimer() {
  if (EffectsRunner->Preparing()) {
    EnableArtTimer(false);
    HoldOver = true;
    return;
  }
  do {
    HoldOver = false;
    EnableArtTimer(false);
    RunNext(nullptr);
    EnableArtTimer(true);  // the hold begins
    if (PrepareAhead) PrepareNext(nullptr);
  } while (HoldOver && CanContinue());
  if (HoldOver) EnableArtTimer(true);  // stopped for now, not for good: the next tick tries again
}

void TArtSlideshow::RunNext(IForeignWindow* window) {
  std::vector<std::string> names;
  names.swap(PendingNames);
  if (EffectsRunner->HasPreparedEffect())
    for (const std::string& name : names) ShowGameName(name);
  EffectsRunner->RunPreparedEffect(window);
}

void TArtSlideshow::PrepareNext(IForeignWindow* window) {
  if (CanContinue()) EffectsRunner->PrepareRandomEffect(window);
  if (!CanContinue()) EffectsRunner->DiscardPreparedEffect();  // the show ends, or pauses for a dialog
}

void TArtSlideshow::ShowGameName(const std::string& name) {
  if (EffectsRunner->Preparing())
    PendingNames.push_back(name);
  else if (Host.ShowGameName)
    Host.ShowGameName(name);
}

// The launch stops KeyTimer and clears Switching around this call: they are
// the game runs' state, not the slideshow's.
void TArtSlideshow::ShowGameArt(const std::string& gameName) {
  OpenRandomArchive();
  TBitmap picture;
  picture.SetSize(EffectsRunner->AreaWidth(), EffectsRunner->AreaHeight());
  for (const std::string& archive : std::vector<std::string>(Archives)) {
    if (!CanContinue() || !Reader) break;  // the reader may be discarded while we wait
    Reader->Open(archive);
    if (EffectsRunner->LoadPicture(picture, true, gameName)) ShowPictureFaded(picture);
  }
}

void TArtSlideshow::ShowPictureFaded(TBitmap& bitmap) {
  TMameEffects& effects = *EffectsRunner;
  TCanvas& canvas = effects.GetCanvas();
  canvas.Brush.Style = TBrushStyle::Solid;
  canvas.Brush.Color = clBlack;
  canvas.FillRect(Rect(0, 0, effects.AreaWidth(), effects.AreaHeight()));

  const std::unique_ptr<TBitmap> shown = CopyBitmap(bitmap);
  FillBitmap(*shown, clBlack);
  const auto fadeTo = [&](const TBitmap& target) {
    while (FadeStep(*shown, target, kFadeStep) && CanContinue()) {
      canvas.Draw(0, 0, *shown);
      effects.Update();
      WaitMs(Loop, 1, [this] { return !CanContinue(); });
    }
  };
  fadeTo(bitmap);
  FillBitmap(bitmap, clBlack);
  effects.Wait(kPictureHoldMs);
  fadeTo(bitmap);
}

bool TArtSlideshow::CanContinue() { return EffectsRunner->CanContinue(); }

void TArtSlideshow::RunPreview(IForeignWindow& window) {
  while (!Ending() && window.IsVisible()) {
    RunNext(&window);
    const int64_t start = Loop.NowMs();
    // Nothing else draws random numbers here: the next transition is made
    // during the hold (and holds the picture longer when it takes longer).
    PrepareNext(&window);
    while (window.IsVisible() && !Ending() && Loop.NowMs() - start < kPictureHoldMs)
      Loop.WaitForMessages(std::min(start + kPictureHoldMs, Loop.NowMs() + kPreviewPollMs));
  }
  EffectsRunner->DiscardPreparedEffect();
}

}  // namespace nocturne
