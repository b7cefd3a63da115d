#pragma once
// The slideshow of the main window: where the art archives are, which of them
// exist, the archive reader, the effects runner, the ArtTimer tick, the art
// show before each game in 'Art + Attract', and the preview loop. Qt-free:
// the window reaches in through TArtHooks and drives it from its timer.
#include <array>
#include <functional>
#include <memory>
#include <optional>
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
  // Index 0 is the ROM folder, 1 to 6 the art archives. Each kind of art is
  // its archive, or, where that is missing, the folder of pictures that the
  // archive would lie in (snap/pong.png).
  static constexpr std::array<const char*, 7> RelativePaths = {
      "roms/",           "cabinets/cabinets.zip", "flyers/flyers.zip",   "marquees/marquees.zip",
      "titles/titles.zip", "cpanels/cpanels.zip", "snap/snap.zip"};

  explicit TArtSlideshow(IEventLoop& loop, TArtHooks hooks = {});
  ~TArtSlideshow() override;

  TMameEffects& Effects() { return *EffectsRunner; }
  TArtHooks& Hooks() { return Host; }

  // The art of the classic cabinet: beside the emulator.
  void SetArtPaths(const std::string& mameExecutable);
  // The folder that holds the art's kinds; the next request looks anew.
  void SetArtFolder(const std::string& folder);
  const std::string& ArtFolder() const { return Folder; }
  const std::array<std::string, 7>& ArtPaths() const { return Paths; }
  // Which archives and picture folders exist, found on the first picture request.
  void OpenArtReader();
  // Forgets the reader, so the next request looks for the art anew.
  void DiscardArtReader();
  void OpenRandomArchive();
  TArtReader* ArtReader() { return Reader.get(); }
  const std::vector<std::string>& ArtArchives() const { return Archives; }

  // One random transition on the control; the timer is off while it runs so
  // each picture stays 2000 ms after its transition ends. With PrepareAhead,
  // the next transition is made during that hold; a tick that comes before
  // it is ready starts it as soon as it is.
  void ArtTimerTimer();
  // Only where nothing else draws random numbers between two transitions
  // ('Art'; not the settings window, whose small preview gains nothing, nor
  // the games of 'Art + Attract'), so a seed still replays the same show.
  bool PrepareAhead = false;
  void ShowGameArt(const std::string& gameName) override;
  void ShowPictureFaded(TBitmap& bitmap);
  bool CanContinue() override;

  // The preview: one transition into the window, up to 2000 ms of pause, over
  // and over until the window is no longer visible or Ending is set.
  void RunPreview(IForeignWindow& window);

  bool Ending() const { return Host.Ending && Host.Ending(); }
  bool AddingGame() const { return Host.AddingGame && Host.AddingGame(); }
  // The names of the pictures loaded for a transition made ahead are shown
  // when that transition starts.
  void ShowGameName(const std::string& name);

 private:
  std::optional<std::string> FindArtSource(size_t kind);
  void EnableArtTimer(bool on) {
    if (Host.EnableArtTimer) Host.EnableArtTimer(on);
  }
  // The prepared transition, or a new random one.
  void RunNext(IForeignWindow* window);
  void PrepareNext(IForeignWindow* window);

  IEventLoop& Loop;
  TArtHooks Host;
  std::string Folder;
  std::array<std::string, 7> Paths;
  std::vector<std::string> Archives;
  std::unique_ptr<TArtReader> Reader;
  std::unique_ptr<TMameEffects> EffectsRunner;
  std::vector<std::string> PendingNames;  // of the pictures of the transition made ahead
  bool HoldOver = false;                   // a tick came while the next transition was made
};

}  // namespace nocturne
