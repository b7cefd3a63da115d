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

TArtSlideshow::TArtSlideshow(IEventLoop& loop, std::string extractFolder, TArtHooks hooks)
    : Loop(loop),
      ExtractFolder(std::move(extractFolder)),
      Host(std::move(hooks)),
      EffectsRunner(std::make_unique<TMameEffects>(loop, *this)) {}

TArtSlideshow::~TArtSlideshow() = default;

void TArtSlideshow::SetArtPaths(const std::string& mameExecutable) {
  const size_t slash = mameExecutable.rfind('/');
  MameFolder = slash == std::string::npos ? std::string() : mameExecutable.substr(0, slash + 1);
  for (size_t i = 0; i < Paths.size(); ++i) Paths[i] = MameFolder + RelativePaths[i];
}

void TArtSlideshow::OpenArtReader() {
  if (Reader) return;
  Archives.clear();
  for (size_t i = 1; i < Paths.size(); ++i) {
    if (Paths[i].empty()) continue;
    std::optional<std::string> found = FindCaseBlind(Paths[i]);
    // Art packs name the control panels' archive differently.
    if (!found && i == 5) found = FindCaseBlind(MameFolder + "cpanel/cpanel.zip");
    if (found) Archives.push_back(*found);
  }
  Reader = std::make_unique<TArtReader>(ExtractFolder, true);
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
  if (Host.EnableArtTimer) Host.EnableArtTimer(false);
  EffectsRunner->RunRandomEffect(nullptr);
  if (Host.EnableArtTimer) Host.EnableArtTimer(true);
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
    EffectsRunner->RunRandomEffect(&window);
    const int64_t start = Loop.NowMs();
    while (window.IsVisible() && !Ending() && Loop.NowMs() - start < kPictureHoldMs)
      Loop.WaitForMessages(std::min(start + kPictureHoldMs, Loop.NowMs() + kPreviewPollMs));
  }
}

}  // namespace nocturne
