#pragma once

// Host paths taken apart and put together by the host's rules: on Windows
// "\" and "/" both separate components and "\" joins them; on POSIX only
// "/" does, and "\" is a character of names.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zundral {

enum class HostPathRules { kPosix, kWindows };

#ifdef _WIN32
inline constexpr HostPathRules kHostPathRules = HostPathRules::kWindows;
#else
inline constexpr HostPathRules kHostPathRules = HostPathRules::kPosix;
#endif

// The characters of the host's ANSI code page (Windows) for the bytes
// 0x80-0xFF, each as UTF-8; empty for a byte the code page gives no
// character. A program that names files through the ANSI file functions
// (DOSBox 0.74 on Windows) gives a DOS name's byte that character. No
// entries at all on a host without one, so that a start of the shell there
// spends no memory on them.
using AnsiCodePageCharacters = std::vector<std::string>;

// True when `path` begins with a drive letter and a colon ("C:\X", "c:X"),
// as a DOS path and a Windows host path may.
bool HasDriveLetter(std::string_view path);

// The drive letter that `path` begins with, in upper case; none for a path
// without one (HasDriveLetter).
std::optional<char> DriveLetterOf(std::string_view path);

// A host path cut before its last component.
struct HostPathParts {
  std::string directory;  // "" when the path has no separator; a root keeps its own ("/", "C:\")
  std::string name;       // the last component; "" when the path ends with a separator
  friend bool operator==(const HostPathParts&, const HostPathParts&) = default;
};

HostPathParts SplitHostPath(std::string_view path, HostPathRules rules = kHostPathRules);

// `name` in `directory` ("" is the current directory), with one separator
// between them.
std::string JoinHostPath(std::string_view directory, std::string_view name, HostPathRules rules = kHostPathRules);

// The path as it reads without "." components, doubled separators, a
// trailing separator and any "name/.." pair, by its text alone (a symbolic
// link is not followed, so "link/.." may name another directory): "/srv/
// bbs/c/tg/../../c" is "/srv/bbs/c". ".." never climbs above a root ("/",
// "C:", "\\server\share"); leading ".." of a relative path stay. On
// Windows the separator written is "\".
std::string LexicallyNormalHostPath(std::string_view path, HostPathRules rules = kHostPathRules);

}  // namespace zundral
