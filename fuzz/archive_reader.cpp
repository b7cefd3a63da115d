// Feeds arbitrary bytes to the art archive reader as an archive file, then
// extracts and decodes what it lists, as a picture request would. Whatever
// the input, nothing may be written anywhere but the extraction folder, and
// nothing may stay there once each picture has been loaded and deleted.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "art/art_reader.h"
#include "gfx/bitmap.h"
#include "gfx/png.h"

namespace fs = std::filesystem;

namespace {

struct TPlace {
  fs::path Root = fs::temp_directory_path() / ("nocturne_fuzz_" + std::to_string(getpid()));
  fs::path Archive = Root / "art.zip";
  fs::path Out = Root / "program";
  TPlace() { fs::create_directories(Out); }
};

TPlace& Place() {
  static TPlace place;
  return place;
}

bool IsEmptyFolder(const fs::path& p) { return fs::is_empty(p); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPlace& place = Place();
  {
    std::ofstream out(place.Archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  nocturne::TArtReader reader(place.Out.string(), true);
  if (reader.Open(place.Archive.string())) {
    const int count = std::min(reader.Count(), 64);
    for (int i = 0; i < count; ++i) {
      const std::string written = reader.Extract(reader.Name(i));
      if (written.empty()) continue;
      if (fs::path(written).parent_path() != place.Out) abort();  // escaped the folder
      try {
        nocturne::TBitmap picture;
        nocturne::LoadPng(written, picture);
      } catch (const std::exception&) {
      }
      fs::remove(written);
    }
  }
  // Only the archive itself and the empty extraction folder may be there.
  if (!IsEmptyFolder(place.Out)) abort();
  for (const auto& e : fs::directory_iterator(place.Root))
    if (e.path() != place.Archive && e.path() != place.Out) abort();
  return 0;
}
