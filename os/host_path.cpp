#include "os/host_path.h"

namespace zundral {
namespace {

std::string_view Separators(HostPathRules rules) { return rules == HostPathRules::kWindows ? "\\/" : "/"; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

HostPathParts SplitHostPath(std::string_view path, HostPathRules rules) {
  const size_t cut = path.find_last_of(Separators(rules));
  if (cut == std::string_view::npos) return {"", std::string(path)};
  // A root keeps its separator: "/" and, on Windows, "C:\" ("C:" alone is
  // the drive's current directory, not its root).
  const bool drive_root = rules == HostPathRules::kWindows && cut == 2 && path[1] == ':' && IsDriveLetter(path[0]);
  const size_t directory_end = cut == 0 || drive_root ? cut + 1 : cut;
  return {std::string(path.substr(0, directory_end)), std::string(path.substr(cut + 1))};
}

std::string JoinHostPath(std::string_view directory, std::string_view name, HostPathRules rules) {
  std::string joined(directory);
  if (!joined.empty() && Separators(rules).find(joined.back()) == std::string_view::npos)
    joined += rules == HostPathRules::kWindows ? '\\' : '/';
  joined += name;
  return joined;
}

}  // namespace zundral
