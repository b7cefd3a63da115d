#pragma once
// The settings file in memory while one value is read or written. Nothing is
// cached between operations: another instance may change the file any time.
#include <string>
#include <string_view>
#include <vector>

namespace nocturne {

class TProgramma;

class TIniStringList {
 public:
  explicit TIniStringList(TProgramma& owner) : Owner(owner) {}
  // Resolves the name and loads the file, unless the name ends in "/".
  TIniStringList(TProgramma& owner, const std::string& fileName);

  // Places a bare name in Folder (or beside the program), adds ".INI" when the
  // name has none, moves an old settings file into place once, and upper-cases
  // the file name part (the folder keeps its case).
  std::string ResolveFileName(const std::string& name);
  // Reads FileName (a missing file gives no lines, or the starting values),
  // retrying an unreadable one for 5000 ms before reporting it, then
  // normalises. False after a report: the file exists but could not be read
  // (a symbolic link counts as such), and must not be written over.
  bool LoadFile();
  // Replaces FileName as a whole: a new file is written beside it and renamed
  // over it, so a reader sees the old file or the new one, never a mix.
  bool SaveFile();
  // Trims every line, drops empty lines and every later block of a key that
  // already occurred. LoadFile does the same in one pass over the bytes.
  void Normalise();

  // Index of the first key line equal to "[KEY]", or -1.
  int FindKey(const std::string& key) const;
  // Inserts "[KEY]" before the first key line that sorts after it; returns its index.
  int InsertKeyLine(const std::string& key);
  // Deletes the key line at index and its lines up to the next key line.
  void DeleteBlock(int index);

  std::vector<std::string> Lines;
  std::string Folder;    // when set, bare names are placed in it
  std::string FileName;  // the resolved name
  // The file beside the program read in FileName's place while FileName does
  // not exist (an installed copy's user file); empty otherwise.
  std::string StartingValues;
  bool Readable = true;  // false when loading the file failed

 private:
  TProgramma& Owner;
};

// File bytes split into lines and normalised as TIniStringList::Normalise
// does, in one pass: linear in the size, whatever the content.
std::vector<std::string> NormalisedIniLines(std::string_view contents);

// Index of the first line equal to "[KEY]" (case ignored), or -1.
int FindKeyLine(const std::vector<std::string>& lines, const std::string& key);

// The file bytes of a list of lines: CR LF between lines, none after the last.
std::string JoinIniLines(const std::vector<std::string>& lines);

}  // namespace nocturne
