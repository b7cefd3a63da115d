#pragma once
// The small rules behind the settings window's game list and executable path,
// kept apart from the widgets so they are easy to check.
#include <string>
#include <vector>

namespace nocturne {

// A ROM file's game name: the file name without its folder, cut before its
// first "." (sf2.zip gives sf2, a.b.zip gives a).
std::string GameNameOfFile(const std::string& path);

// Where name belongs in a list kept in case-blind order, or -1 when the list
// already holds it in any case.
int SortedInsertPosition(const std::vector<std::string>& sorted, const std::string& name);

// The executable path to store for a file chosen in the dialog: in lower case
// when the lower-case spelling still names that same file, otherwise as
// chosen. File names are case-sensitive here, so lower-casing blindly would
// store a path to nothing.
std::string StoredExecutablePath(const std::string& chosen);

}  // namespace nocturne
