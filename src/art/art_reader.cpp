#include "art/art_reader.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace nocturne {

namespace fs = std::filesystem;

void TArtReader::TZipCloser::operator()(zip* archive) const { zip_discard(archive); }

TArtReader::TArtReader(std::string extractFolder, bool overwrite)
    : Folder(std::move(extractFolder)), Overwrite(overwrite) {
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
}

TArtReader::~TArtReader() = default;

bool TArtReader::Open(const std::string& archivePath) {
  Archive = nullptr;
  std::error_code timeError, sizeError;
  const fs::file_time_type time = fs::last_write_time(archivePath, timeError);
  const uintmax_t size = fs::file_size(archivePath, sizeError);
  const auto known = std::find_if(Read.begin(), Read.end(), [&](const TReadArchive& a) { return a.Path == archivePath; });
  if (known != Read.end()) {
    if (!timeError && !sizeError && known->Time == time && known->Size == size) {
      std::rotate(known, known + 1, Read.end());
      Archive = Read.back().Zip.get();
      return true;
    }
    Read.erase(known);  // changed or gone: read it anew
  }
  if (timeError || sizeError) return false;
  int error = 0;
  zip* archive = zip_open(archivePath.c_str(), ZIP_RDONLY, &error);
  if (!archive) return false;
  if (Read.size() >= KeepOpen) Read.erase(Read.begin());
  Read.push_back({archivePath, time, size, std::unique_ptr<zip, TZipCloser>(archive), {}, false});
  Archive = archive;
  return true;
}

int TArtReader::Count() const {
  if (!Archive) return 0;
  const zip_int64_t count = zip_get_num_entries(Archive, 0);
  return count < 0 ? 0 : count > INT32_MAX ? INT32_MAX : int(count);
}

std::string TArtReader::Name(int index) const {
  if (!Archive || index < 0) return {};
  const char* name = zip_get_name(Archive, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
  return name ? name : std::string();
}

namespace {

std::string LowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

}  // namespace

int64_t TArtReader::Locate(const std::string& name) {
  const zip_int64_t exact = zip_name_locate(Archive, name.c_str(), 0);
  if (exact >= 0) return exact;
  TReadArchive& read = Read.back();  // Open keeps the open archive last
  if (!read.Indexed) {
    const int count = Count();
    read.CaseBlindIndex.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
      const char* member = zip_get_name(Archive, zip_uint64_t(i), 0);
      if (member) read.CaseBlindIndex.emplace(LowerCase(member), uint64_t(i));  // the first one wins
    }
    read.Indexed = true;
  }
  const auto found = read.CaseBlindIndex.find(LowerCase(name));
  return found == read.CaseBlindIndex.end() ? -1 : int64_t(found->second);
}

namespace {

struct TZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Copies a member into an open file; false on a read error, a bad checksum
// or more bytes than the limit.
bool CopyMember(zip_file_t* member, std::ofstream& out, uint64_t limit) {
  char buffer[64 * 1024];
  uint64_t total = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(member, buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return bool(out);
    total += uint64_t(n);
    if (total > limit) return false;
    out.write(buffer, std::streamsize(n));
    if (!out) return false;
  }
}

}  // namespace

std::string TArtReader::Extract(const std::string& memberName) {
  if (!Archive) return {};
  const std::string bare = BareFileName(memberName);
  if (bare.empty()) return {};
  zip* archive = Archive;
  const int64_t index = Locate(memberName);
  if (index < 0) return {};

  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0) return {};
  if ((stat.valid & ZIP_STAT_SIZE) && stat.size > MaxMemberSize) return {};

  const std::string target = Folder + bare;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(target, ec))) {
    if (!Overwrite) return {};
    fs::remove(target, ec);  // also keeps us from writing through a link someone left there
    if (ec) return {};
  }
  std::unique_ptr<zip_file_t, TZipFileCloser> member(zip_fopen_index(archive, zip_uint64_t(index), 0));
  if (!member) return {};
  bool ok;
  {
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    ok = out && CopyMember(member.get(), out, MaxMemberSize);
    if (ok) {
      out.close();
      ok = bool(out);
    }
  }
  if (!ok) {
    fs::remove(target, ec);  // never leave half a picture behind
    return {};
  }
  return target;
}

std::string BareFileName(const std::string& name) {
  const size_t cut = name.find_last_of("/\\");
  std::string bare = cut == std::string::npos ? name : name.substr(cut + 1);
  if (bare == "." || bare == "..") return {};
  return bare;
}

}  // namespace nocturne
