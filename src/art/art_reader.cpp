/*
 * Reads pictures either from a zip archive through libzip or from a folder that is listed once
 * when it is opened. Open keeps up to KeepOpen sources in Sources, least recently used first. A
 * source whose size, modification time and kind are unchanged is reused and moved to the end, and
 * Current always points at that last one. Count and Name answer for Current. Read finds a member
 * through Locate, which tries the exact name and then a case-blind index built on first need. It
 * then copies an archive member into memory, capped at MaxMemberSize, or returns a folder
 * picture's path. Locate and ReadArchiveMember dereference Current, so Read checks it before
 * calling them.
 */
#include "art/art_reader.h"

#include <zip.h>

#include <algorithm>
#include <system_error>

#include "base/text_rules.h"

namespace nocturne {

namespace fs = std::filesystem;

namespace {

// Only ASCII A to Z are lowered; every other byte, UTF-8 included, passes unchanged, so case-blind
// matching covers ASCII letters alone.
std::string LowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// The name must be longer than its four-character extension, so ".png" alone is no picture.
bool IsPicture(const std::string& name) {
  return name.size() > 4 && SameTextIgnoringCase(name.substr(name.size() - 4), ".png");
}

// Lets ReadArchiveMember return early at any point and still close the member opened by
// zip_fopen_index.
struct TZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// The pictures (*.png, any case) of a folder and of its sub-folders one
// level down, relative to it and sorted. Hidden entries are skipped.
std::vector<std::string> ListPictureFolder(const std::string& folder) {
  std::vector<std::string> pictures;
  std::error_code ec;
  const auto list = [&](const fs::path& dir, const std::string& prefix, bool descend) {
    // An error while opening or stepping the folder ends the listing quietly and keeps what was
    // found so far; the lambda shares ec by reference.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      std::error_code typeError;
      // The entry's type comes with the listing: no extra look-up per picture.
      if (IsPicture(name) && it->is_regular_file(typeError)) {
        pictures.push_back(prefix + name);
      } else if (descend && it->is_directory(typeError)) {
        std::error_code subError;
        // Goes one level down only. An error here ends just this sub-folder, and entries are named
        // by their path inside the folder, such as "snap/pong.png".
        for (fs::directory_iterator sub(it->path(), subError), subEnd; !subError && sub != subEnd;
             sub.increment(subError)) {
          const std::string subName = sub->path().filename().string();
          std::error_code subType;
          if (!subName.empty() && subName[0] != '.' && IsPicture(subName) && sub->is_regular_file(subType))
            pictures.push_back(name + "/" + subName);
        }
      }
    }
  };
  list(folder, "", true);
  // Directory order is arbitrary; a fixed order keeps a seeded run repeatable.
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

}  // namespace

// zip_discard closes the archive without writing anything back.
void TArtReader::TZipCloser::operator()(zip* archive) const { zip_discard(archive); }

TArtReader::TArtReader() = default;
TArtReader::~TArtReader() = default;

bool TArtReader::Open(const std::string& path) {
  // Cleared first, so every failing return below leaves no source open.
  Current = nullptr;
  std::error_code timeError, statusError;
  const fs::file_status status = fs::status(path, statusError);
  const bool folder = !statusError && fs::is_directory(status);
  const fs::file_time_type time = fs::last_write_time(path, timeError);
  std::error_code sizeError;
  // A folder's size counts as 0, so only its own modification time and its kind decide whether its
  // listing is reused.
  const uintmax_t size = folder ? 0 : fs::file_size(path, sizeError);
  const auto known = std::find_if(Sources.begin(), Sources.end(),
                                  [&](const std::unique_ptr<TSource>& s) { return s->Path == path; });
  if (known != Sources.end()) {
    if (!timeError && !sizeError && (*known)->Time == time && (*known)->Size == size &&
        folder == !(*known)->Zip) {
      // Moves the found source to the end and keeps the order by use; for example, opening A in
      // [A,B,C] gives [B,C,A].
      std::rotate(known, known + 1, Sources.end());
      Current = Sources.back().get();
      return true;
    }
    // Dropped before the error checks, so a source that has vanished is forgotten as well.
    Sources.erase(known);  // changed or gone: read it anew
  }
  if (statusError || timeError || sizeError) return false;

  auto source = std::make_unique<TSource>();
  source->Path = path;
  source->Time = time;
  source->Size = size;
  if (folder) {
    source->Pictures = ListPictureFolder(path);
  } else {
    int error = 0;
    zip* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) return false;
    source->Zip.reset(archive);
  }
  // With 7 sources held, the least recently used one is dropped, and its archive is closed before
  // the new one is added.
  if (Sources.size() >= KeepOpen) Sources.erase(Sources.begin());
  Sources.push_back(std::move(source));
  Current = Sources.back().get();
  return true;
}

int TArtReader::Count() const {
  if (!Current) return 0;
  if (!Current->Zip) return int(std::min<size_t>(Current->Pictures.size(), INT32_MAX));
  const zip_int64_t count = zip_get_num_entries(Current->Zip.get(), 0);
  // A negative libzip count (an error) reads as 0, and large counts are clamped because Name takes
  // an int index.
  return count < 0 ? 0 : count > INT32_MAX ? INT32_MAX : int(count);
}

std::string TArtReader::Name(int index) const {
  if (!Current || index < 0) return {};
  if (!Current->Zip) return size_t(index) < Current->Pictures.size() ? Current->Pictures[size_t(index)] : std::string();
  const char* name = zip_get_name(Current->Zip.get(), zip_uint64_t(index), ZIP_FL_ENC_GUESS);
  return name ? name : std::string();
}

int64_t TArtReader::Locate(const std::string& name) {
  // Current must be set; Read checks it.
  TSource& source = *Current;
  if (source.Zip) {
    const zip_int64_t exact = zip_name_locate(source.Zip.get(), name.c_str(), 0);
    if (exact >= 0) return exact;
  } else {
    // Pictures is sorted, so a binary search finds the exact name.
    const auto exact = std::lower_bound(source.Pictures.begin(), source.Pictures.end(), name);
    if (exact != source.Pictures.end() && *exact == name) return exact - source.Pictures.begin();
  }
  if (!source.Indexed) {
    const int count = Count();
    source.CaseBlindIndex.reserve(size_t(count) * 2);
    // Full names first, so a member's own name always wins over another's last component.
    for (int i = 0; i < count; ++i) source.CaseBlindIndex.emplace(LowerCase(Name(i)), uint64_t(i));
    for (int i = 0; i < count; ++i) {
      const std::string bare = BareFileName(Name(i));
      if (!bare.empty()) source.CaseBlindIndex.emplace(LowerCase(bare), uint64_t(i));
    }
    source.Indexed = true;
  }
  auto found = source.CaseBlindIndex.find(LowerCase(name));
  // A second try by the last component, so "X/PONG.PNG" still finds "snap/pong.png".
  if (found == source.CaseBlindIndex.end()) found = source.CaseBlindIndex.find(LowerCase(BareFileName(name)));
  return found == source.CaseBlindIndex.end() ? -1 : int64_t(found->second);
}

std::optional<TArtPicture> TArtReader::ReadArchiveMember(uint64_t index) {
  zip* archive = Current->Zip.get();
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, 0, &stat) != 0) return std::nullopt;
  if ((stat.valid & ZIP_STAT_SIZE) && stat.size > MaxMemberSize) return std::nullopt;
  std::unique_ptr<zip_file_t, TZipFileCloser> member(zip_fopen_index(archive, index, 0));
  if (!member) return std::nullopt;

  TArtPicture picture;
  picture.Name = Name(int(index));
  // The directory's size may lie; the limit holds for what is really read.
  const uint64_t expected = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
  // When the size is unknown, nothing is reserved and the buffer grows as it is read.
  picture.Bytes.reserve(size_t(std::min<uint64_t>(expected, MaxMemberSize)));
  unsigned char buffer[64 * 1024];
  for (;;) {
    const zip_int64_t n = zip_fread(member.get(), buffer, sizeof buffer);
    if (n < 0) return std::nullopt;  // a read error or a bad checksum
    if (n == 0) break;
    // Checked before appending, so a member of exactly MaxMemberSize is accepted and one byte more
    // is refused.
    if (picture.Bytes.size() + uint64_t(n) > MaxMemberSize) return std::nullopt;
    picture.Bytes.insert(picture.Bytes.end(), buffer, buffer + n);
  }
  return picture;
}

std::optional<TArtPicture> TArtReader::Read(const std::string& memberName) {
  // Refuses "", "dir/", "." and ".." without any look-up.
  if (!Current || BareFileName(memberName).empty()) return std::nullopt;
  const int64_t index = Locate(memberName);
  if (index < 0) return std::nullopt;
  std::optional<TArtPicture> picture;
  if (Current->Zip) {
    picture = ReadArchiveMember(uint64_t(index));
  } else {
    picture.emplace();
    // Nothing is read for a folder: Bytes stays empty and FilePath joins the folder with the
    // relative name.
    picture->Name = Current->Pictures[size_t(index)];
    picture->FilePath = (fs::path(Current->Path) / picture->Name).string();
  }
  // Set only when a picture was found, as in "/art/snap.zip:pong.png".
  if (picture) picture->Where = Current->Path + ":" + picture->Name;
  return picture;
}

std::string BareFileName(const std::string& name) {
  const size_t cut = name.find_last_of("/\\");
  // With no separator the whole name is returned; "a\\b.png" gives "b.png".
  std::string bare = cut == std::string::npos ? name : name.substr(cut + 1);
  if (bare == "." || bare == "..") return {};
  return bare;
}

}  // namespace nocturne
