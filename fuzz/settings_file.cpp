// Feeds arbitrary bytes to the settings store as the settings file. Reading
// must never crash; the one-pass reading of the bytes must give the lines the
// line-by-line normalisation gives; and a file the store has written must
// come back unchanged from a read and a write of the same values: a second
// pass changes nothing.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/text_rules.h"
#include "settings/ini_string_list.h"
#include "settings/programma.h"

namespace fs = std::filesystem;

namespace {

struct TPlace {
  // In memory: every write flushes its file to the disk.
  fs::path Root = fs::path("/dev/shm") / ("nocturne_fuzz_ini_" + std::to_string(getpid()));
  nocturne::TProgramma Store;
  TPlace() {
    fs::create_directories(Root);
    Store.BaseName = "nocturnesaver";
    Store.IniSubFolder = "";
    Store.ProgramFolder = Root.string() + "/";
    Store.CurrentFolder = Root.string();
    Store.Clock = {[] { return int64_t(0); }, [](int64_t) {}};
    Store.ReportFileError = [](const std::string&) { std::abort(); };  // a file we made must read and write
  }
  ~TPlace() { fs::remove_all(Root); }
  fs::path File() const { return Root / "NOCTURNESAVER.INI"; }
};

TPlace& Place() {
  static TPlace place;
  return place;
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const char* const kKeys[] = {"PathEdit", "FunctionRadio", "SoundCheck", "GAMEINI", "A", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // Both ways of normalising agree, and a second normalisation changes nothing.
  const std::vector<std::string> lines = nocturne::NormalisedIniLines(bytes);
  nocturne::TProgramma scratch;
  nocturne::TIniStringList list(scratch);
  list.Lines = nocturne::SplitLines(bytes);
  list.Normalise();
  if (list.Lines != lines) std::abort();
  if (nocturne::NormalisedIniLines(nocturne::JoinIniLines(lines)) != lines) std::abort();

  TPlace& place = Place();
  nocturne::TProgramma& store = place.Store;
  std::ofstream(place.File(), std::ios::binary | std::ios::trunc) << bytes;
  std::vector<std::string> values;
  for (const char* key : kKeys) values.push_back(store.ReadIniValue(key));
  const std::string games = store.ReadIniLines("GAMEINI");

  // Normalise, write, read: the values read before are still there.
  if (!store.WriteIniValue("SoundCheck", values[2])) std::abort();
  for (size_t i = 0; i < std::size(kKeys); ++i)
    if (store.ReadIniValue(kKeys[i]) != values[i]) std::abort();
  if (store.ReadIniLines("GAMEINI") != games) std::abort();

  // A second pass over the written file changes nothing.
  const std::string written = Bytes(place.File());
  if (!store.WriteIniValue("SoundCheck", values[2])) std::abort();
  if (Bytes(place.File()) != written) std::abort();
  return 0;
}
