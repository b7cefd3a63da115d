#pragma once
// Whether the screen lock is on: the "lock:" line of ~/.xscreensaver stands
// in for the Windows value "ScreenSaverIsSecure". PasswordOff is true only
// when this reads "0".
#include <string>

namespace nocturne {

// "1" for True, "0" for False, any other value as written; "" when the file
// or the line is missing (which counts as password on).
std::string ReadScreenSaverIsSecure(const std::string& xscreensaverFile);
// The same, from the current user's ~/.xscreensaver.
std::string ReadScreenSaverIsSecure();

}  // namespace nocturne
