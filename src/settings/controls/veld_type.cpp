/*
 * vtUserIni controls get the user's file name; every other type gets the settings file.
 */
#include "settings/controls/veld_type.h"

#include "settings/programma.h"

namespace nocturne {

std::string IIniBound::IniFileName() const {
  return VeldType == vtUserIni ? Programma().UserIniFileName() : std::string();
}

}  // namespace nocturne
