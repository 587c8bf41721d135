/*
 * Takes host paths apart, joins them and normalizes them by their text alone; the file system is
 * never asked. The functions that depend on the host's syntax take the rules as an argument, so
 * one host's paths can be handled on the other. One helper says which characters separate
 * components, while joining and normalizing write a single one, "\" or "/".
 */
#include "os/host_path.h"

#include <algorithm>
#include <vector>

namespace zundral {
namespace {

std::string_view Separators(HostPathRules rules) { return rules == HostPathRules::kWindows ? "\\/" : "/"; }

}  // namespace

bool HasDriveLetter(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char c = path[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::optional<char> DriveLetterOf(std::string_view path) {
  if (!HasDriveLetter(path)) return std::nullopt;
  // Clearing bit 0x20 turns 'c' (0x63) into 'C' (0x43) and leaves 'C' alone; this holds only
  // because the check above lets nothing but ASCII letters through.
  return static_cast<char>(path[0] & ~0x20);
}

HostPathParts SplitHostPath(std::string_view path, HostPathRules rules) {
  const size_t cut = path.find_last_of(Separators(rules));
  if (cut == std::string_view::npos) return {"", std::string(path)};
  // A root keeps its separator: "/" and, on Windows, "C:\" ("C:" alone is
  // the drive's current directory, not its root).
  const bool drive_root = rules == HostPathRules::kWindows && cut == 2 && HasDriveLetter(path);
  // "C:\X" is cut at 2 and keeps "C:\", while "C:\a\b" is cut at 4 and gives "C:\a" and "b".
  const size_t directory_end = cut == 0 || drive_root ? cut + 1 : cut;
  return {std::string(path.substr(0, directory_end)), std::string(path.substr(cut + 1))};
}

std::string JoinHostPath(std::string_view directory, std::string_view name, HostPathRules rules) {
  std::string joined(directory);
  // An empty directory gets no separator, or the relative name would become a rooted one.
  if (!joined.empty() && Separators(rules).find(joined.back()) == std::string_view::npos)
    joined += rules == HostPathRules::kWindows ? '\\' : '/';
  joined += name;
  return joined;
}

std::string LexicallyNormalHostPath(std::string_view path, HostPathRules rules) {
  if (path.empty()) return "";
  const std::string_view separators = Separators(rules);
  const char separator = rules == HostPathRules::kWindows ? '\\' : '/';
  const auto is_separator = [&](char c) { return separators.find(c) != std::string_view::npos; };
  // The root (or a drive without one), kept as it is but for its separators.
  std::string prefix;
  bool rooted = false;
  size_t rest = 0;
  std::vector<std::string_view> components;
  // Empty runs are dropped, so "a//b/" gives "a" and "b". The parts are views into `path`, not
  // copies.
  const auto split = [&](std::string_view text, std::vector<std::string_view>& parts) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = start;
      while (end < text.size() && !is_separator(text[end])) ++end;
      if (end > start) parts.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  };
  if (rules == HostPathRules::kWindows && path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    // "\\server\share": both names belong to the root.
    std::vector<std::string_view> share;
    split(path, share);
    const size_t root_names = std::min<size_t>(share.size(), 2);
    prefix = "\\";  // and one more before each name
    // "\\srv\pub\x" grows from "\" to "\\srv" to "\\srv\pub"; "x" is left as a component.
    for (size_t i = 0; i < root_names; ++i) prefix += "\\" + std::string(share[i]);
    components.assign(share.begin() + root_names, share.end());
    rooted = true;
    rest = path.size();
  } else if (rules == HostPathRules::kWindows && HasDriveLetter(path)) {
    prefix = std::string(path.substr(0, 2));
    rest = 2;
    if (path.size() > 2 && is_separator(path[2])) {
      prefix += separator;
      rooted = true;
    }
  } else if (is_separator(path[0])) {
    prefix = std::string(1, separator);
    rooted = true;
  }
  split(path.substr(rest), components);
  std::vector<std::string_view> kept;
  for (const std::string_view part : components) {
    if (part == ".") continue;
    if (part == "..") {
      // A ".." removes only a real name: "a/../../b" becomes "../b", since the second ".." finds
      // nothing to remove, and "/../b" becomes "/b".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
        continue;
      }
      if (rooted) continue;
    }
    kept.push_back(part);
  }
  std::string normal = prefix;
  // Between a share's root and what lies in it.
  if (!kept.empty() && rooted && normal.back() != separator) normal += separator;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) normal += separator;
    normal += kept[i];
  }
  // "a/.." leaves nothing, and an empty result would not name the current directory.
  if (normal.empty()) return ".";
  return normal;
}

}  // namespace zundral
