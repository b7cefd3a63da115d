#pragma once
// What every INI-bound control shares: whether and where it is stored, and
// the two steps its window drives (loading, and leaving the field).
#include <cstdint>
#include <string>

namespace nocturne {

enum TVeldType : uint8_t {
  vtNormaal = 0,  // not stored
  vtIni = 1,      // stored in the settings file
  vtUserIni = 2,  // stored in the file of the program object's user name
};

class IIniBound {
 public:
  virtual ~IIniBound() = default;
  // Reads the stored value; the window calls it once all its controls exist.
  virtual void LoadFromIni() = 0;
  // The exit handler: what leaving the control does (by default, store it).
  virtual void DoExit() = 0;

  TVeldType VeldType = vtNormaal;

 protected:
  // The store's file name for this control's type ("" is the settings file).
  std::string IniFileName() const;
};

}  // namespace nocturne
