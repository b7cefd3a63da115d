#pragma once
// Text rules shared by the settings file, the controls and the game runs.
// Bytes pass through unchanged; only ASCII letters change case, so UTF-8
// names survive a round trip.
#include <string>
#include <string_view>
#include <vector>

namespace nocturne {

// Removes leading and trailing blanks and control characters (bytes <= 0x20).
std::string TrimBlanks(std::string_view text);
// Removes trailing blanks and control characters only.
std::string TrimRightBlanks(std::string_view text);
std::string UpperCase(std::string_view text);
// Removes every blank (" "), inside the text too, as the number readers do.
std::string WithoutBlanks(std::string_view text);
bool SameTextIgnoringCase(std::string_view a, std::string_view b);
// The parts with separator between them.
std::string JoinText(const std::vector<std::string>& parts, std::string_view separator);

// A line whose first character is "[" and last character is "]".
bool IsKeyLine(std::string_view line);
// "[" + upper-cased key + "]".
std::string KeyLineFor(std::string_view key);

// The whole-number reading rule of radio groups and the switch minutes: blanks
// removed, optional sign, decimal digits or hexadecimal ones after "$", "x" or
// "0x". Stops at the first character that does not fit or before the value
// would leave the 32-bit range; the value read so far counts, no digits give 0.
int ReadWholeNumber(std::string_view text);

// Splits file contents into lines; CR LF, a lone CR and a lone LF each end a
// line, and a final line needs no line end.
std::vector<std::string> SplitLines(std::string_view contents);

}  // namespace nocturne
