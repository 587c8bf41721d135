/*
 * Finds the user's state directory and names a board's state file by string work alone; the one
 * outside input is the environment, and the file system is not touched.
 */
#include "os/state_files.h"

#include <cstdint>
#include <cstdio>

namespace zundral {

std::optional<std::string> UserStateDirectory(const Environment& environment, HostPathRules rules) {
  // A base that is unset, empty or relative counts as absent. On Windows a drive letter or a
  // leading "\\" passes, elsewhere a leading "/".
  const auto absolute = [rules](const std::optional<std::string>& path) {
    if (!path || path->empty()) return false;
    return rules == HostPathRules::kWindows ? HasDriveLetter(*path) || path->starts_with("\\\\") : path->front() == '/';
  };
  if (rules == HostPathRules::kWindows) {
    const std::optional<std::string> local = environment.Get("LOCALAPPDATA");
    if (!absolute(local)) return std::nullopt;
    return JoinHostPath(*local, "zundral", rules);
  }
  // A relative value is passed over and HOME gets its turn.
  if (const std::optional<std::string> state = environment.Get("XDG_STATE_HOME"); absolute(state))
    return JoinHostPath(*state, "zundral", rules);
  const std::optional<std::string> home = environment.Get("HOME");
  if (!absolute(home)) return std::nullopt;
  return JoinHostPath(JoinHostPath(*home, ".local/state", rules), "zundral", rules);
}

std::string StateFileNameOf(std::string_view board_directory) {
  // FNV-1a, 64 bits.
  uint64_t hash = 0xcbf29ce484222325ull;
  // The bytes are hashed as given, so "/b" and "/b/" share the readable part but not the hash.
  for (const char c : board_directory) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  std::string_view last = board_directory;
  while (!last.empty() && (last.back() == '/' || last.back() == '\\')) last.remove_suffix(1);
  if (const size_t separator = last.find_last_of("/\\"); separator != std::string_view::npos)
    last.remove_prefix(separator + 1);
  std::string name;
  for (const char c : last) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (plain && name.size() < 40) name += c;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  // "/srv/my board" gives "myboard-", 16 hex digits and ".json"; "/" leaves no name and becomes
  // "board".
  return (name.empty() ? "board" : name) + "-" + hex + ".json";
}

}  // namespace zundral
