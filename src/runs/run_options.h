#pragma once
// The options the game runs read, copied from TMameForm's controls.
#include <string>
#include <vector>

namespace nocturne {

struct TRunOptions {
  std::string PathEdit;       // full path of the emulator's executable
  std::string ParameterEdit;  // extra emulator parameters, split like shell words
  int FunctionRadio = 0;      // 0 'Attract', 1 'Playback', 2 'Art', 3 'Art + Attract'
  std::string SwitchEdit = "1";  // minutes per game, as typed
  bool SoundCheck = false;
  bool LoadingCheck = true;
  int FilterRadio = 0;                // 0 'All', 1 'Only', 2 'Skip'
  std::vector<std::string> GameIni;   // the game list used by 'Only' and 'Skip'
};

namespace mode {
constexpr int Attract = 0, Playback = 1, Art = 2, ArtAttract = 3;
}
namespace filter {
constexpr int All = 0, Only = 1, Skip = 2;
}

}  // namespace nocturne
