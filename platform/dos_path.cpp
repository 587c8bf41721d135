/*
 * Turns DOS paths into host paths, finding names whose letter case differs on the host. Translate
 * and TranslateDirectory both run Resolve, which picks a base (drive root, "/" or the current
 * directory), walks the directory components through FindComponent and then treats the last
 * component as its caller asked. Resolved directories and listings are kept as long as the
 * translator and never refreshed, so later changes on the host may go unseen there. Failures come
 * back as DOS numbers in the result.
 */
#include "platform/dos_path.h"

#include <algorithm>
#include <cerrno>

namespace zundral {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Folds ASCII letters only; other bytes stay as they are, so names that differ in them do not
// match.
std::string FoldCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Empty parts are dropped: "\A\\B\" gives "A" and "B".
std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Joins a host directory and a name; "" is the current directory.
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Join keeps "" for the current directory so that results stay relative, but a listing call needs
// a real name.
std::string ListablePath(const std::string& dir) { return dir.empty() ? "." : dir; }

}  // namespace

int DosErrorFromErrno(int error) {
  switch (error) {
    case 0: return 0;
    case ENOENT: return dos_error::kFileNotFound;
    case ENOTDIR: return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE: return dos_error::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return dos_error::kAccessDenied;
    case ENODEV:
    case ENXIO: return dos_error::kInvalidDrive;
    default: return dos_error::kGeneralFailure;
  }
}

DosPathTranslator::DosPathTranslator(HostFileSystem& fs, const Environment& env, Warn warn)
    : fs_(fs), env_(env), warn_(std::move(warn)) {}

HostPath DosPathTranslator::Translate(std::string_view dos_path) { return Resolve(dos_path, true); }

HostPath DosPathTranslator::TranslateDirectory(std::string_view dos_path) { return Resolve(dos_path, false); }

HostPath DosPathTranslator::Resolve(std::string_view dos_path, bool last_must_exist) {
  HostPath result;
  std::string base;
  std::vector<std::string> components;
  const bool has_drive = dos_path.size() >= 2 && dos_path[1] == ':' &&
                         ((dos_path[0] >= 'A' && dos_path[0] <= 'Z') || (dos_path[0] >= 'a' && dos_path[0] <= 'z'));
  if (has_drive) {
    // Clearing bit 0x20 makes an ASCII letter upper case, so "c:" and "C:" read the same variable.
    const char drive = static_cast<char>(dos_path[0] & ~0x20);
    const std::string variable = std::string("ZUNDRAL_DRIVE_") + drive;
    std::optional<std::string> root = env_.Get(variable);
    if (!root || root->empty()) {
      // The insert succeeds only for a drive's first failure, which limits the warning to one per
      // drive.
      if (warned_drives_.insert(drive).second && warn_)
        warn_(std::string("zundral: drive ") + drive + ": is not mapped; set " + variable + " to its directory");
      result.error = dos_error::kInvalidDrive;
      return result;
    }
    // Trailing slashes go, so "/data/" becomes "/data", but a root of "/" is kept.
    base = *root;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // On a drive, ".." never climbs above the root.
    for (std::string& part : SplitComponents(dos_path.substr(2))) {
      if (part == ".") continue;
      if (part == "..") {
        // With nothing left to pop, ".." is ignored: "C:\A\..\..\B" ends as just "B" under the
        // root.
        if (!components.empty()) components.pop_back();
        continue;
      }
      components.push_back(std::move(part));
    }
  } else {
    if (!dos_path.empty() && IsSeparator(dos_path[0])) base = "/";
    // Here "." and ".." stay in the list and are left to the host to resolve.
    components = SplitComponents(dos_path);
  }

  if (components.empty()) {
    // No name at all: a search finds nothing, but the directory is known.
    result.directory = base;
    result.path = base;
    if (last_must_exist) result.error = dos_error::kFileNotFound;
    return result;
  }

  // The directory part is resolved once per run and remembered: a listing
  // walk looks up many names in one directory.
  // NUL cannot occur in a component, so keys of different bases never meet.
  std::string key = base;
  // The last component is left out: base "/d" with A, B, F gives "/d", NUL, "A", NUL, "B". Case is
  // kept as written, so "a" and "A" have separate entries.
  for (size_t i = 0; i + 1 < components.size(); ++i) key += '\0' + components[i];
  std::string current;
  if (auto known = resolved_directories_.find(key); known != resolved_directories_.end()) {
    current = known->second;
  } else {
    current = base;
    for (size_t i = 0; i + 1 < components.size(); ++i) {
      std::string found;
      // Stays empty after a case-insensitive match or for "..", and then the condition below makes
      // the stat itself.
      std::optional<EntryKind> kind;
      // A file on the way is a missing path, as on DOS.
      if (!FindComponent(current, components[i], found, kind) ||
          (kind ? *kind : fs_.Stat(Join(current, found))) != EntryKind::kDirectory) {
        result.error = dos_error::kPathNotFound;
        return result;
      }
      current = Join(current, found);
    }
    // Reached only when every directory was found; a failed walk is not remembered and is tried
    // again next time.
    resolved_directories_.emplace(std::move(key), current);
  }
  result.directory = current;
  result.last_component = components.back();
  // The name is joined without a look at the host, so success here does not mean that the entry
  // exists.
  if (!last_must_exist) {
    result.path = Join(current, components.back());
    return result;
  }
  std::string found;
  std::optional<EntryKind> kind;
  if (!FindComponent(current, components.back(), found, kind)) {
    result.error = dos_error::kFileNotFound;
    return result;
  }
  result.path = Join(current, found);
  return result;
}

bool DosPathTranslator::FindComponent(const std::string& host_dir, const std::string& name, std::string& found,
                                      std::optional<EntryKind>& kind) {
  // Clears what an earlier lookup left, since only an exact match sets it.
  kind.reset();
  if (name == "." || name == "..") {
    found = name;
    return true;
  }
  if (const EntryKind exact = fs_.Stat(Join(host_dir, name)); exact != EntryKind::kNone) {
    found = name;
    kind = exact;
    return true;
  }
  // Costs a directory read only the first time an exact name is missing in this directory.
  const DirectoryIndex* index = Index(host_dir);
  auto it = index->by_folded_name.find(FoldCase(name));
  if (it == index->by_folded_name.end()) return false;
  found = it->second;
  return true;
}

const DosPathTranslator::DirectoryIndex* DosPathTranslator::Index(const std::string& host_dir) {
  auto it = listings_.find(host_dir);
  if (it != listings_.end()) return &it->second;
  DirectoryIndex index;
  // A directory that cannot be listed is remembered as empty, so later case-insensitive lookups in
  // it find nothing.
  if (fs_.ListDirectory(ListablePath(host_dir), index.names) != 0) index.names.clear();
  // Upper case sorts before lower case in bytes, so of "README" and "readme" the first one wins.
  std::sort(index.names.begin(), index.names.end());
  // Names are sorted, so the first of several case variants is kept.
  for (const std::string& name : index.names) index.by_folded_name.emplace(FoldCase(name), name);
  // Map elements do not move when others are added, so pointers handed out earlier stay valid.
  return &listings_.emplace(host_dir, std::move(index)).first->second;
}

const std::vector<std::string>* DosPathTranslator::Listing(const std::string& host_dir) {
  return &Index(host_dir)->names;
}

}  // namespace zundral
