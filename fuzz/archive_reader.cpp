// Feeds arbitrary bytes to the art reader as an archive file, then reads and
// decodes what it lists, as a picture request would. Whatever the input,
// nothing may be written anywhere: only the archive itself stays in its folder.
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
  TPlace() { fs::create_directories(Root); }
};

TPlace& Place() {
  static TPlace place;
  return place;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPlace& place = Place();
  {
    std::ofstream out(place.Archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  nocturne::TArtReader reader;
  if (reader.Open(place.Archive.string())) {
    const int count = std::min(reader.Count(), 64);
    for (int i = 0; i < count; ++i) {
      std::optional<nocturne::TArtPicture> member = reader.Read(reader.Name(i));
      if (!member || member->Bytes.empty()) continue;
      FILE* stream = fmemopen(member->Bytes.data(), member->Bytes.size(), "rb");
      if (!stream) continue;
      try {
        nocturne::TBitmap picture;
        nocturne::LoadPngStream(stream, picture);
      } catch (const std::exception&) {
      }
      std::fclose(stream);
    }
  }
  for (const auto& e : fs::directory_iterator(place.Root))
    if (e.path() != place.Archive) abort();
  return 0;
}
