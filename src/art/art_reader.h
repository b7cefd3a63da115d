#pragma once
// The art archive reader: one open zip archive at a time, its member names,
// and extraction of one member into a fixed folder. Archives are user files,
// so a member is only ever written under its bare file name into that
// folder, never larger than MaxMemberSize, and never left half-written.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct zip;  // libzip's archive

namespace nocturne {

class TArtReader {
 public:
  static constexpr uint64_t MaxMemberSize = 64ull << 20;

  TArtReader(std::string extractFolder, bool overwrite);
  ~TArtReader();
  TArtReader(const TArtReader&) = delete;
  TArtReader& operator=(const TArtReader&) = delete;

  // How many archives stay read after another is opened.
  static constexpr size_t KeepOpen = 6;

  // Makes an archive the open one; the one open before is no longer it.
  // False (and nothing open) for a missing or unreadable archive.
  // Reading the directory of a real pack takes tens of milliseconds, so the
  // last few archives stay read and are taken again as long as their file
  // has not changed (same size, same modification time).
  bool Open(const std::string& archivePath);
  void Close() { Archive = nullptr; }
  bool IsOpen() const { return Archive != nullptr; }

  // Members of the open archive (0 when none is open) and their names.
  int Count() const;
  std::string Name(int index) const;

  // Extracts the member named memberName (exact name first, then without regard to case)
  // as extraction folder + bare name of memberName. Returns the written
  // file's path, or an empty string when nothing was written.
  std::string Extract(const std::string& memberName);

  const std::string& ExtractFolder() const { return Folder; }

 private:
  struct TZipCloser {
    void operator()(::zip* archive) const;
  };

  struct TReadArchive {
    std::string Path;
    std::filesystem::file_time_type Time;
    uintmax_t Size = 0;
    std::unique_ptr<::zip, TZipCloser> Zip;  // libzip keeps the directory and a hash of the names
    // Lower-cased name -> first member of that name. libzip's own case-blind
    // look-up walks every name; requests ("<game>.PNG" in lower-case packs)
    // mostly need this one. Built at the first such request.
    std::unordered_map<std::string, uint64_t> CaseBlindIndex;
    bool Indexed = false;
  };

  // The member of the open archive named name, exact name first; -1 when none.
  int64_t Locate(const std::string& name);

  std::string Folder;
  bool Overwrite;
  std::vector<TReadArchive> Read;  // most recently opened last
  ::zip* Archive = nullptr;        // the open one, one of Read (the last)
};

// The last path component of a member name ('/' and '\' both separate);
// empty when that is empty, "." or "..".
std::string BareFileName(const std::string& name);

}  // namespace nocturne
