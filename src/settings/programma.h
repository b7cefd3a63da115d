#pragma once
// The program object of the settings store: where the settings file and the
// logs live, and the read and write operations on the settings file. Every
// operation opens the file anew, so a second instance sees each change.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "settings/file_places.h"
#include "settings/retry_clock.h"

namespace nocturne {

// Shows a file error ("Fout in " ...) to the user; the application wires it to
// a message box, the default writes to stderr.
using TFileErrorReporter = std::function<void(const std::string& message)>;

class TProgramma {
 public:
  TProgramma();

  // Start-up strings; start-up sets "nocturnesaver", "" and "".
  std::string BaseName = "INSTEL";
  std::string IniSubFolder = "INI/";
  std::string LogSubFolder = "LOGS/";
  // Names the file of vtUserIni fields; this program never sets it.
  std::string UserName;
  // Ends in "/". The folder of /proc/self/exe unless a test sets another.
  std::string ProgramFolder;
  // Where an old settings file may lie; empty means the process's current folder.
  std::string CurrentFolder;
  // The user's folders when the program's folder cannot be written; empty
  // members: beside the program. Set once by DecidePlaces at start-up.
  TFilePlaces Places;

  // Window colours of the library (0x00BBGGRR): its message windows, forms it
  // shows, and the normal background of its text fields.
  uint32_t MessageColor = 0xC8D0D4;
  uint32_t FormColor = 0xC8D0D4;
  uint32_t NormalColor = 0xFFFFFF;

  TRetryClock Clock = TRetryClock::System();
  TFileErrorReporter ReportFileError;

  // The full path of an INI file; an empty name means the settings file.
  std::string IniFilePath(const std::string& fileName = "");
  // The file name of vtUserIni fields: the user name without extension, or
  // empty (the settings file) when there is no user name.
  std::string UserIniFileName() const;
  // Program folder + settings sub-folder, or the user's settings folder.
  std::string IniFolder() const;
  // Program folder + log sub-folder, or the user's log folder.
  std::string LogFolder() const;
  // Beside the program when its folder can be written, else the user's
  // folders.
  void DecidePlaces();

  // The value line of key, or "" when the key is missing or has no value line.
  // Inside a TIniReadOnce scope the file is read at the first read only.
  std::string ReadIniValue(const std::string& key, const std::string& fileName = "");
  // Stores the trimmed value under key and saves at once. False when the write
  // failed, or when the file exists but cannot be read (both reported once).
  bool WriteIniValue(const std::string& key, const std::string& value,
                     const std::string& fileName = "");
  // The key's list value, upper case, every line followed by CR LF.
  std::string ReadIniLines(const std::string& key, const std::string& fileName = "");
  // Trims the list as a whole (in place, so the caller sees it too) and stores
  // its lines, upper-cased, as the only block of key.
  bool WriteIniLines(const std::string& key, std::vector<std::string>& lines,
                     const std::string& fileName = "");

  // Shows a file error once per start: the same cause is not told again.
  void Report(const std::string& message);

 private:
  friend class TIniReadOnce;
  // The lines of a file for a read; kept by the read scope when there is one.
  const std::vector<std::string>& LinesForReading(const std::string& iniName, std::vector<std::string>& storage);
  // After a successful write: the read scope sees the file as written.
  void Written(const std::string& iniName, const std::vector<std::string>& lines);

  std::shared_ptr<std::map<std::string, std::vector<std::string>>> ReadScope;
  std::set<std::string> Reported;
};

// One operation that reads many values (a window loading its dozen
// controls): the settings file is read once, at the first read, and every
// read until the scope ends is served from that. Nested scopes share the
// outer one; writes go to the file as always and are seen by later reads.
class TIniReadOnce {
 public:
  explicit TIniReadOnce(TProgramma& programma);
  ~TIniReadOnce();
  TIniReadOnce(const TIniReadOnce&) = delete;
  TIniReadOnce& operator=(const TIniReadOnce&) = delete;

 private:
  TProgramma& Owner;
  bool Outer;
};

// The one program object.
TProgramma& Programma();

// The folder of the running executable, ending in "/".
std::string ExecutableFolder();

}  // namespace nocturne
