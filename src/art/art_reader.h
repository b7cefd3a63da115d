#pragma once
// The art reader: one open art source at a time, its member names, and the
// bytes of one member. A source is a zip archive (the classic art pack) or a
// folder of pictures (a pack unpacked where the user keeps it). Nothing is
// ever written: an archive member is read into memory, a picture of a folder
// is read where it lies. Archives are user files, so a member larger than
// MaxMemberSize is refused.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct zip;  // libzip's archive

namespace nocturne {

// One picture of a source: the bytes of an archive member, or the path of a
// picture in a folder, which is read in place.
struct TArtPicture {
  std::string Name;                 // the member's name in its source
  std::string FilePath;             // a folder's picture: its full path
  std::vector<unsigned char> Bytes; // an archive's member
  std::string Where;                // "<source>:<name>", for messages
};

class TArtReader {
 public:
  static constexpr uint64_t MaxMemberSize = 64ull << 20;
  // How many sources stay read after another is opened.
  static constexpr size_t KeepOpen = 7;

  TArtReader();
  ~TArtReader();
  TArtReader(const TArtReader&) = delete;
  TArtReader& operator=(const TArtReader&) = delete;

  // Makes a source the open one: a folder when path is a folder, otherwise
  // a zip archive. False (and nothing open) for a missing or unreadable one.
  // Reading the directory of a real pack takes tens of milliseconds, so the
  // last few sources stay read and are taken again as long as they have not
  // changed (same size and modification time).
  bool Open(const std::string& path);
  void Close() { Current = nullptr; }
  bool IsOpen() const { return Current != nullptr; }

  // Members of the open source (0 when none is open) and their names: every
  // member of an archive; the pictures (*.png) of a folder and of its
  // sub-folders one level down, by their path inside it, in name order.
  int Count() const;
  std::string Name(int index) const;

  // The member named memberName: the exact name first, then without regard
  // to case, then by its last path component alone, so "pong.png" finds
  // "snap/pong.png". Nothing when there is none, it is too large or cannot
  // be read.
  std::optional<TArtPicture> Read(const std::string& memberName);

 private:
  struct TZipCloser {
    void operator()(::zip* archive) const;
  };

  struct TSource {
    std::string Path;
    std::filesystem::file_time_type Time;
    uintmax_t Size = 0;
    std::unique_ptr<::zip, TZipCloser> Zip;  // an archive; libzip keeps its directory
    std::vector<std::string> Pictures;      // a folder: its pictures, relative, sorted
    // Lower-cased name (and lower-cased last component) -> first member of
    // that name. Built at the first request that the exact name misses.
    std::unordered_map<std::string, uint64_t> CaseBlindIndex;
    bool Indexed = false;
  };

  // The member of the open source named name; -1 when none.
  int64_t Locate(const std::string& name);
  std::optional<TArtPicture> ReadArchiveMember(uint64_t index);

  std::vector<std::unique_ptr<TSource>> Sources;  // most recently opened last
  TSource* Current = nullptr;                     // the open one, the last of Sources
};

// The last path component of a member name ('/' and '\' both separate);
// empty when that is empty, "." or "..".
std::string BareFileName(const std::string& name);

}  // namespace nocturne
