#pragma once
// The slideshow of the main window: where the art archives are, which of them
// exist, the archive reader, the effects runner, the ArtTimer tick, the art
// show before each game in 'Art + Attract', and the preview loop. Qt-free:
// the window reaches in through TArtHooks and drives it from its timer.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "art/art_reader.h"
#include "art/mame_effects.h"
#include "runs/run_ports.h"

namespace nocturne {

// What the slideshow needs from the window around it. Unset hooks do nothing
// and read as false.
struct TArtHooks {
  std::function<void(const std::string&)> ShowGameName;  // GameNameLabel
  std::function<bool()> Ending;
  std::function<bool()> AddingGame;
  std::function<void(bool)> EnableArtTimer;
};

class TArtSlideshow final : public IArtShow {
 public:
  // Index 0 is the ROM folder, 1 to 6 the art archives.
  static constexpr std::array<const char*, 7> RelativePaths = {
      "roms/",           "cabinets/cabinets.zip", "flyers/flyers.zip",   "marquees/marquees.zip",
      "titles/titles.zip", "cpanels/cpanels.zip", "snap/snap.zip"};

  // Pictures are extracted into extractFolder (the program folder or the user's private one).
  TArtSlideshow(IEventLoop& loop, std::string extractFolder, TArtHooks hooks = {});
  ~TArtSlideshow() override;

  TMameEffects& Effects() { return *EffectsRunner; }
  TArtHooks& Hooks() { return Host; }

  // From the emulator path setting; kept until the program starts again.
  void SetArtPaths(const std::string& mameExecutable);
  const std::array<std::string, 7>& ArtPaths() const { return Paths; }
  // Which archives exist, found on the first picture request.
  void OpenArtReader();
  // Forgets the reader, so the next request looks for the archives anew.
  void DiscardArtReader();
  void OpenRandomArchive();
  TArtReader* ArtReader() { return Reader.get(); }
  const std::vector<std::string>& ArtArchives() const { return Archives; }

  // One random transition on the control; the timer is off while it runs so
  // each picture stays 2000 ms after its transition ends.
  void ArtTimerTimer();
  void ShowGameArt(const std::string& gameName) override;
  void ShowPictureFaded(TBitmap& bitmap);
  bool CanContinue() override;

  // The preview: one transition into the window, up to 2000 ms of pause, over
  // and over until the window is no longer visible or Ending is set.
  void RunPreview(IForeignWindow& window);

  bool Ending() const { return Host.Ending && Host.Ending(); }
  bool AddingGame() const { return Host.AddingGame && Host.AddingGame(); }
  void ShowGameName(const std::string& name) const {
    if (Host.ShowGameName) Host.ShowGameName(name);
  }

 private:
  IEventLoop& Loop;
  std::string ExtractFolder;
  TArtHooks Host;
  std::string MameFolder;
  std::array<std::string, 7> Paths;
  std::vector<std::string> Archives;
  std::unique_ptr<TArtReader> Reader;
  std::unique_ptr<TMameEffects> EffectsRunner;
};

}  // namespace nocturne
