#include "dos/dos_path.h"

#include <algorithm>
#include <cerrno>

#include "dos/cp437.h"
#include "os/ascii_case.h"
#include "os/errno_text.h"
#include "os/host_path.h"

namespace zundral {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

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

std::string ListablePath(const std::string& dir) { return dir.empty() ? "." : dir; }

// On DOS a final dot with nothing after it is no part of a name: "FILE."
// and "FILE" are one name. "." and ".." keep their dots.
std::string_view WithoutFinalDot(std::string_view name) {
  if (name.size() > 1 && name.back() == '.' && name != "..") name.remove_suffix(1);
  return name;
}

// The key under which a name is looked up regardless of letter case.
std::string LookupKey(std::string_view name) { return AsciiLowerCase(WithoutFinalDot(name)); }

// The drive letter of a path that HasDriveLetter, in upper case.
char DriveOf(std::string_view dos_path) { return *DriveLetterOf(dos_path); }

// Longest name the host takes for one component.
constexpr size_t kMaxComponentLength = 255;

// True when `path` is `root` or lies below it (both canonical); a root
// that ends with the separator is a file system's root ("/", "C:\").
bool LiesIn(const std::string& path, const std::string& root, char separator) {
  if (root.back() == separator) return path.starts_with(root);
  return path == root || (path.starts_with(root) && path[root.size()] == separator);
}

}  // namespace

std::string DescriptIonNameOf(std::string_view dos_path, std::string host_name) {
  const bool ascii =
      std::all_of(host_name.begin(), host_name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return host_name;
  const size_t separator = dos_path.find_last_of("\\/");
  std::string_view dos_name = separator == std::string_view::npos ? dos_path : dos_path.substr(separator + 1);
  if (HasDriveLetter(dos_name)) dos_name.remove_prefix(2);
  dos_name = WithoutFinalDot(dos_name);
  // The DOS name's bytes in another ASCII letter case: the name on disk.
  if (LookupKey(dos_name) == LookupKey(host_name)) return host_name;
  return std::string(dos_name);
}

std::string DosPathTranslator::WhyNoDirectory(EntryKind kind, const std::string& path) {
  // A symbolic link that leads to no directory: the listing's error says
  // why, which the kind does not.
  if (kind == EntryKind::kOther) {
    const Result<std::vector<std::string>, Errno> listed = fs_.ListDirectory(path);
    if (!listed.ok() && listed.error() == Errno{ELOOP}) return " is a loop of symbolic links";
    if (!listed.ok() && listed.error() == Errno{ENOENT}) return " is a symbolic link to nothing";
  }
  return " is not a directory";
}

DosPathTranslator::DosPathTranslator(HostFileSystem& fs, DriveMap drives, Warn warn, HostPathStyle style,
                                     std::string dosbox_config, AnsiCodePageCharacters ansi_code_page)
    : fs_(fs),
      drives_(std::move(drives)),
      warn_(std::move(warn)),
      style_(style),
      dosbox_config_(std::move(dosbox_config)),
      ansi_code_page_(std::move(ansi_code_page)),
      separator_(style == HostPathStyle::kWindows ? '\\' : '/') {}

bool DosPathTranslator::IsHostPath(std::string_view dos_path) const {
  if (style_ == HostPathStyle::kWindows)
    return dos_path.size() >= 2 && IsSeparator(dos_path[0]) && IsSeparator(dos_path[1]);
  return !dos_path.empty() && dos_path[0] == '/';
}

bool DosPathTranslator::IsHostAbsolute(std::string_view host_path) const {
  if (style_ == HostPathStyle::kWindows)
    return IsHostPath(host_path) || (HasDriveLetter(host_path) && host_path.size() >= 3 && IsSeparator(host_path[2]));
  return !host_path.empty() && host_path[0] == '/';
}

Result<std::string, TranslationFailure> DosPathTranslator::Locate(std::string_view dos_path) {
  Result<HostDirectoryPath, TranslationFailure> split = ResolveDirectory(dos_path);
  if (!split.ok()) return Fail(split.error());
  // No name at all: the directory is known, but a search finds nothing.
  if (split->last_component.empty()) return Fail(TranslationFailure{DosError::kFileNotFound});
  std::optional<FoundComponent> found = FindComponent(split->directory, split->last_component);
  if (!found) return Fail(NotFoundIn(split->directory, DosError::kFileNotFound));
  return JoinHostPath(split->directory, found->name, style_);
}

Result<HostDirectoryPath, DosError> DosPathTranslator::TranslateDirectory(std::string_view dos_path) {
  Result<HostDirectoryPath, TranslationFailure> resolved = ResolveDirectory(dos_path);
  if (!resolved.ok()) return Fail(resolved.error().error);
  return std::move(resolved).value();
}

TranslationFailure DosPathTranslator::NotFoundIn(const std::string& host_dir, DosError error) {
  TranslationFailure failure{error};
  if (const std::optional<Errno> reason = Index(host_dir)->unsearchable)
    failure.unsearchable = UnsearchableDirectory{host_dir, *reason};
  return failure;
}

std::optional<std::string> DosPathTranslator::DriveRoot(char drive, bool report) {
  auto known = drive_roots_.find(drive);
  if (known == drive_roots_.end()) {
    const auto mapping = drives_.find(drive);
    const std::string not_mapped = std::string("; drive ") + drive + ": is taken as not mapped";
    std::string problem;
    // With Windows paths an unmapped letter is the host's drive itself.
    const std::string host_drive{drive, ':', '\\'};
    const bool host_drive_used = mapping == drives_.end() && style_ == HostPathStyle::kWindows;
    if (host_drive_used) {
      if (fs_.Stat(host_drive) != EntryKind::kDirectory)
        problem = std::string("drive ") + drive + ": does not exist" +
                  (dosbox_config_.empty() ? "; set " + DriveVariable(drive) +
                                                " to its directory or name the board's DOSBox configuration with "
                                                "--dosbox-conf"
                                          : ", and the DOSBox configuration " + dosbox_config_ + " does not mount " +
                                                drive + ":; set " + DriveVariable(drive) + " to its directory");
    } else if (mapping == drives_.end() && !dosbox_config_.empty()) {
      problem = std::string("drive ") + drive + ": is not mapped: the DOSBox configuration " + dosbox_config_ +
                " does not mount " + drive + ":; set " + DriveVariable(drive) + " to its directory";
    } else if (mapping == drives_.end()) {
      problem = std::string("drive ") + drive + ": is not mapped; set " + DriveVariable(drive) +
                " to its directory or name the board's DOSBox configuration with --dosbox-conf";
    } else if (const std::string& directory = mapping->second.directory; !IsHostAbsolute(directory)) {
      problem = mapping->second.source + " is not an absolute path" + not_mapped;
    } else if (constexpr size_t kPathMax = 4096; directory.size() >= kPathMax) {
      // PATH_MAX of Linux, with the closing NUL: every call on the directory
      // would fail with ENAMETOOLONG, which is not "does not exist".
      problem = mapping->second.source + " is a name too long (" + std::to_string(directory.size()) +
                " bytes; at most " + std::to_string(kPathMax - 1) + ")" + not_mapped;
    } else if (const EntryKind kind = fs_.Stat(directory); kind == EntryKind::kNone) {
      problem = mapping->second.source + " does not exist" + not_mapped;
    } else if (kind != EntryKind::kDirectory) {
      problem = mapping->second.source + WhyNoDirectory(kind, directory) + not_mapped;
    }
    DriveRootEntry entry;
    if (problem.empty()) {
      std::string root = host_drive_used ? host_drive : mapping->second.directory;
      // A drive's own root ("C:\") keeps its separator.
      const size_t shortest = style_ == HostPathStyle::kWindows && HasDriveLetter(root) ? 3 : 1;
      while (root.size() > shortest && (root.back() == '/' || root.back() == separator_)) root.pop_back();
      entry.root = std::move(root);
    } else {
      entry.problem = "zundral: " + problem;
    }
    known = drive_roots_.emplace(drive, std::move(entry)).first;
  }
  DriveRootEntry& entry = known->second;
  if (report && !entry.problem.empty() && !entry.reported) {
    entry.reported = true;
    if (warn_) warn_(entry.problem);
  }
  return entry.root;
}

std::optional<std::string> DosPathTranslator::HostPathTried(std::string_view dos_path) {
  if (Result<std::string, TranslationFailure> found = Locate(dos_path); found.ok()) return std::move(found).value();
  if (Result<HostDirectoryPath, TranslationFailure> split = ResolveDirectory(dos_path); split.ok())
    return std::move(split->path);
  // A directory on the way is missing: the path tried below the part found.
  size_t end = dos_path.size();
  while (end > 0 && IsSeparator(dos_path[end - 1])) --end;
  const size_t separator = dos_path.substr(0, end).find_last_of("\\/");
  if (separator == std::string_view::npos || separator == 0 || (separator == 2 && HasDriveLetter(dos_path)))
    return std::nullopt;
  std::optional<std::string> above = HostPathTried(dos_path.substr(0, separator));
  if (!above) return std::nullopt;
  return JoinHostPath(*above, dos_path.substr(separator + 1, end - separator - 1), style_);
}

std::optional<char> DosPathTranslator::DriveWithoutFiles(std::string_view dos_path) {
  if (!HasDriveLetter(dos_path)) return std::nullopt;
  const char drive = DriveOf(dos_path);
  if (DriveRoot(drive, false)) return std::nullopt;
  return drive;
}

std::vector<std::string> DosPathTranslator::ReportedDriveProblems() const {
  std::vector<std::string> problems;
  for (const auto& [drive, entry] : drive_roots_)
    if (entry.reported) problems.push_back(entry.problem);
  return problems;
}

const std::optional<DosPathTranslator::CurrentDrive>& DosPathTranslator::FindCurrentDrive() {
  if (current_drive_known_) return current_drive_;
  current_drive_known_ = true;
  const Result<std::string, Errno> cwd = fs_.CurrentDirectory();
  if (!cwd.ok()) return current_drive_;
  size_t deepest = 0;
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    // Of the host's own drives only the current directory's can hold it.
    if (style_ == HostPathStyle::kWindows && !drives_.contains(drive) && AsciiUpper(cwd.value()[0]) != drive) continue;
    const std::optional<std::string> root = DriveRoot(drive, false);
    if (!root) continue;
    const Result<std::string, Errno> canonical = fs_.CanonicalPath(*root);
    if (!canonical.ok() || !LiesIn(cwd.value(), canonical.value(), separator_)) continue;
    if (current_drive_ && canonical.value().size() <= deepest) continue;
    deepest = canonical.value().size();
    const std::string below = canonical.value() == "/" ? cwd.value() : cwd.value().substr(deepest);
    current_drive_ = CurrentDrive{drive, SplitComponents(below)};
  }
  return current_drive_;
}

std::string DosPathTranslator::OnCurrentDrive(std::string_view dos_path, const CurrentDrive& drive) {
  std::string on_drive{drive.letter, ':'};
  if (!dos_path.empty() && dos_path[0] == '\\') {
    on_drive += dos_path;
    return on_drive;
  }
  for (const std::string& part : drive.components) on_drive += "\\" + part;
  on_drive += '\\';
  on_drive += dos_path;
  return on_drive;
}

Result<HostDirectoryPath, TranslationFailure> DosPathTranslator::ResolveDirectory(std::string_view dos_path) {
  // A path without a drive lies on the current drive, as on DOS; only a
  // path that begins with "/" is a host path of its own. An empty path
  // names nothing.
  if (!dos_path.empty() && !HasDriveLetter(dos_path) && !IsHostPath(dos_path)) {
    if (const std::optional<CurrentDrive>& drive = FindCurrentDrive())
      return ResolveDirectory(OnCurrentDrive(dos_path, *drive));
  }
  std::string base;
  std::vector<std::string> components;
  if (HasDriveLetter(dos_path)) {
    std::optional<std::string> root = DriveRoot(DriveOf(dos_path), true);
    if (!root) return Fail(TranslationFailure{DosError::kInvalidDrive});
    base = *root;
    // On a drive, ".." never climbs above the root.
    for (std::string& part : SplitComponents(dos_path.substr(2))) {
      if (part == ".") continue;
      if (part == "..") {
        if (!components.empty()) components.pop_back();
        continue;
      }
      components.push_back(std::move(part));
    }
  } else {
    if (IsHostPath(dos_path) && style_ == HostPathStyle::kWindows) {
      base = "\\\\";
    } else if (!dos_path.empty() && IsSeparator(dos_path[0])) {
      base = std::string(1, separator_);
    }
    components = SplitComponents(dos_path);
  }
  for (const std::string& part : components)
    if (part.size() > kMaxComponentLength) return Fail(TranslationFailure{DosError::kNameTooLong});

  if (components.empty()) return HostDirectoryPath{base, "", base};

  // The directory part is resolved once per run and remembered: a listing
  // walk looks up many names in one directory.
  // NUL cannot occur in a component, so keys of different bases never meet.
  std::string key = base;
  for (size_t i = 0; i + 1 < components.size(); ++i) key += '\0' + components[i];
  std::string current;
  if (auto known = resolved_directories_.find(key); known != resolved_directories_.end()) {
    current = known->second;
  } else {
    // Most paths name their directories as they stand on disk: one look at
    // the whole directory path spares a look per component. It finds what
    // the walk below would, as an exact name wins at every step.
    std::string exact = base;
    for (size_t i = 0; i + 1 < components.size(); ++i) exact = JoinHostPath(exact, components[i], style_);
    // Not on Windows, where the look gives no names as they stand on disk.
    const bool exact_directory =
        style_ == HostPathStyle::kPosix && components.size() > 1 && fs_.Stat(exact) == EntryKind::kDirectory;
    current = exact_directory ? exact : base;
    for (size_t i = 0; !exact_directory && i + 1 < components.size(); ++i) {
      std::optional<FoundComponent> found = FindComponent(current, components[i]);
      if (!found) return Fail(NotFoundIn(current, DosError::kPathNotFound));
      const std::string path = JoinHostPath(current, found->name, style_);
      // A file or a dangling link on the way is a missing path, as on DOS;
      // a loop of links or a directory that cannot be looked into is one
      // that cannot be searched, which its listing tells.
      if ((found->kind ? *found->kind : fs_.Stat(path)) != EntryKind::kDirectory)
        return Fail(NotFoundIn(path, DosError::kPathNotFound));
      current = path;
    }
    resolved_directories_.emplace(std::move(key), current);
  }
  std::string path = JoinHostPath(current, components.back(), style_);
  return HostDirectoryPath{std::move(current), components.back(), std::move(path)};
}

std::vector<std::string> DosPathTranslator::HostNames(const std::string& name) const {
  const bool high = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (!high) return {name};
  std::vector<std::string> names;
  if (style_ == HostPathStyle::kPosix) names.push_back(name);
  names.push_back(Cp437NameAsUtf8(name));
  if (style_ == HostPathStyle::kWindows) {
    std::string ansi;
    for (char c : name) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        ansi.push_back(c);
        continue;
      }
      // A byte without a character there (or no code page at all): DOSBox
      // 0.74 cannot have made it.
      const size_t index = byte - 0x80u;
      if (index >= ansi_code_page_.size() || ansi_code_page_[index].empty()) return names;
      ansi += ansi_code_page_[index];
    }
    if (ansi != names.front()) names.push_back(std::move(ansi));
  }
  return names;
}

std::optional<DosPathTranslator::FoundComponent> DosPathTranslator::FindComponent(const std::string& host_dir,
                                                                                  const std::string& name) {
  if (name == "." || name == "..") return FoundComponent{name, std::nullopt};
  for (const std::string& host_name : HostNames(name))
    if (std::optional<FoundComponent> found = FindHostName(host_dir, host_name)) return found;
  return std::nullopt;
}

std::optional<DosPathTranslator::FoundComponent> DosPathTranslator::FindHostName(const std::string& host_dir,
                                                                                 const std::string& name) {
  // Where names are matched in any letter case (Windows), the name as it
  // stands on disk, not as asked.
  if (std::optional<FoundEntry> exact = fs_.Find(JoinHostPath(host_dir, name, style_)))
    return FoundComponent{std::move(exact->name), exact->kind};
  // A tree copied from DOS holds its names in upper or in lower case: those
  // are tried before the directory is read. Upper case first, as it sorts
  // before every other case variant of a name.
  const std::string_view bare = WithoutFinalDot(name);
  for (std::string variant : {AsciiUpperCase(bare), AsciiLowerCase(bare)}) {
    if (variant == name) continue;
    if (const EntryKind kind = fs_.Stat(JoinHostPath(host_dir, variant, style_)); kind != EntryKind::kNone)
      return FoundComponent{std::move(variant), kind};
  }
  const DirectoryIndex* index = Index(host_dir);
  auto it = index->by_folded_name.find(LookupKey(name));
  if (it == index->by_folded_name.end()) return std::nullopt;
  return FoundComponent{it->second, std::nullopt};
}

const DosPathTranslator::DirectoryIndex* DosPathTranslator::Index(const std::string& host_dir) {
  auto it = listings_.find(host_dir);
  if (it != listings_.end()) return &it->second;
  DirectoryIndex index;
  // An unreadable directory has no names to find. Unless it is not there
  // (or no directory), whether a name is in it is not known: said once.
  if (auto names = fs_.ListDirectory(ListablePath(host_dir)); names.ok()) {
    index.names = std::move(names).value();
  } else if (names.error() != Errno{ENOENT} && names.error() != Errno{ENOTDIR}) {
    index.unsearchable = names.error();
    if (warn_) warn_("zundral: cannot search directory " + ListablePath(host_dir) + ": " + ErrnoText(names.error()));
  }
  std::sort(index.names.begin(), index.names.end());
  // Names are sorted, so the first of several case variants is kept.
  for (const std::string& name : index.names) index.by_folded_name.emplace(LookupKey(name), name);
  return &listings_.emplace(host_dir, std::move(index)).first->second;
}

const std::vector<std::string>* DosPathTranslator::Listing(const std::string& host_dir) {
  return &Index(host_dir)->names;
}

}  // namespace zundral
