#pragma once
// File names as the saver's folders need them on a case-sensitive system.
#include <optional>
#include <string>

namespace nocturne {

// The existing path meant by path: the exact name when it exists, otherwise
// each component matched without regard to case (INP/sf2.INP finds
// inp/sf2.inp). Nullopt when nothing matches.
std::optional<std::string> FindCaseBlind(const std::string& path);

// Replaces the extension by ext: every trailing ext (case-blind) is removed,
// then everything from the last '.' on, then ext is appended (game.zip,
// game.png and game all give game.PNG for ".PNG").
std::string ChangeExtension(const std::string& name, std::string ext);

}  // namespace nocturne
