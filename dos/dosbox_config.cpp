#include "dos/dosbox_config.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "dos/dosbox_shell_line.h"
#include "os/ascii_case.h"
#include "os/host_path.h"

namespace zundral {
namespace {

// The sections DOSBox knows: a header of another name leaves the section
// as it was (Config::ParseConfigFile: GetSection() finds none, and the
// current section stays, in 0.74 and Staging). The names of 0.74-3 and of
// Staging 0.82/0.83 together: a name only one of them knows ("mouse",
// Staging's) is taken as known.
bool IsKnownSection(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "autoexec", "capture",     "composite", "cpu",    "debug",      "disknoise", "dos",      "dosbox",
      "ethernet", "fluidsynth",  "gus",       "imfc",   "innovation", "ipx",       "joystick", "log",
      "midi",     "mixer",       "mouse",     "mt32",   "reelmagic",  "render",    "sblaster", "sdl",
      "serial",   "soundcanvas", "speaker",   "voodoo", "webserver"};
  const std::string lower = AsciiLowerCase(name);
  return std::find(std::begin(kNames), std::end(kNames), lower) != std::end(kNames);
}

// Options that DOSBox's MOUNT takes out of its arguments, with their
// values, before it reads the drive letter (FindString/FindExist with
// remove=true): -t, -freesize and -size in 0.74 and Staging; -pr and -ro in
// Staging; -label in Staging 0.83 (0.74 and 0.82 take it out after the
// drive letter is read, and refuse a mount that has it in front). Any
// other option before the drive letter is read as the drive letter, and
// the mount is refused.
bool TakesValue(const std::string& option) {
  return option == "-t" || option == "-freesize" || option == "-size" || option == "-label" || option == "-fs" ||
         option == "-chs";
}
bool IsRemovedFlag(const std::string& option) { return option == "-pr" || option == "-ro"; }

// The mount types DOSBox accepts, compared as written (a type in another
// letter case is refused, "Illegal type"): 0.74 takes dir, floppy and
// cdrom; Staging 0.82 adds overlay; Staging 0.83 iso, fdd and hdd (on a
// directory, hdd is a directory mount).
bool IsMountType(const std::string& type) {
  return type == "dir" || type == "floppy" || type == "cdrom" || type == "overlay" || type == "iso" || type == "fdd" ||
         type == "hdd";
}

// "c", "C" or "c:" as 'C' (MOUNT: at most two characters, the second a
// colon, the first a letter).
std::optional<char> DriveLetter(std::string_view word) {
  if (word.size() == 2 && word[1] == ':') word.remove_suffix(1);
  if (word.size() != 1) return std::nullopt;
  const char c = AsciiUpper(word[0]);
  if (c >= 'A' && c <= 'Z') return c;
  return std::nullopt;
}

struct MountLine {
  std::vector<std::string> positional;  // drive, directory, ...
  std::optional<std::string> unmount;   // the word naming the drive to unmount
  bool lists_cd_drives = false;
  bool relative_to_config = false;  // -pr
  std::optional<std::string> type;  // of -t, as written
};

MountLine ReadMountWords(const std::vector<std::string>& words) {
  MountLine mount;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string option = AsciiLowerCase(words[i]);
    const bool has_value = i + 1 < words.size();
    if (option == "-u" && has_value && !mount.unmount) mount.unmount = words[i + 1];
    if (option == "-cd") mount.lists_cd_drives = true;
    if (option == "-pr") mount.relative_to_config = true;
    if (TakesValue(option) && has_value) {
      ++i;
      if (option == "-t") mount.type = words[i];
      continue;
    }
    if (IsRemovedFlag(option)) continue;
    mount.positional.push_back(words[i]);
  }
  // "mount d -u": Staging 0.83 unmounts D (MOUNT::HandleUnmount, reverse
  // order); 0.74 and 0.82 want the drive after -u.
  if (!mount.unmount && mount.positional.size() >= 2 && AsciiLowerCase(mount.positional[1]) == "-u")
    mount.unmount = mount.positional[0];
  return mount;
}

// A path written for DOSBox on Windows: "C:\\x", "c:/x", "x\\y".
bool IsWindowsPath(const std::string& written) {
  if (written.find('\\') != std::string::npos) return true;
  return HasDriveLetter(written);
}

bool IsSeparator(char c, HostPathStyle style) { return c == '/' || (style == HostPathStyle::kWindows && c == '\\'); }

// Absolute on the host: "/x"; on Windows "C:\\x", "C:/x" or "\\\\server\\share".
bool IsAbsolute(std::string_view path, HostPathStyle style) {
  if (style == HostPathStyle::kPosix) return path.starts_with("/");
  if (HasDriveLetter(path)) return path.size() >= 3 && IsSeparator(path[2], style);
  return path.size() >= 2 && IsSeparator(path[0], style) && IsSeparator(path[1], style);
}

// A Windows path with "\\" between its components and no separator at its
// end, but for a drive's root ("C:\\").
std::string WindowsForm(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  const size_t shortest = HasDriveLetter(path) ? 3 : 1;
  while (path.size() > shortest && path.back() == '\\') path.pop_back();
  return path;
}

// `relative` below `base`, without a doubled separator; "." is the base
// itself.
std::string Below(std::string base, std::string relative, HostPathStyle style) {
  const char separator = style == HostPathStyle::kWindows ? '\\' : '/';
  const size_t shortest = style == HostPathStyle::kWindows && HasDriveLetter(base) ? 3 : 1;
  while (base.size() > shortest && IsSeparator(base.back(), style)) base.pop_back();
  if (style == HostPathStyle::kWindows) std::replace(relative.begin(), relative.end(), '/', '\\');
  if (relative == "." || relative == std::string(".") + separator) return base;
  if (!base.empty() && IsSeparator(base.back(), style)) return base + relative;
  return base + separator + relative;
}

std::string DriveName(char drive) { return std::string(1, drive) + ":"; }

std::string SetVariableInstead(char drive) {
  return "set " + DriveVariable(drive) + " to the directory of drive " + DriveName(drive) + " on this system";
}

class Parser {
 public:
  Parser(std::string_view file, const DosboxPathBases& bases, const DosboxEntryKind& entry_kind)
      : file_(file), bases_(bases), entry_kind_(entry_kind) {}

  void Line(int number, std::string_view line) {
    // DOSBox reads the file as bytes: a UTF-8 byte-order mark is part of
    // the first line, which then is no section header (Config::
    // ParseConfigFile trims blanks only, in 0.74 and Staging). Said when
    // that is what the mark hides.
    if (constexpr std::string_view kMark = "\xEF\xBB\xBF"; number == 1 && line.starts_with(kMark)) {
      const std::string_view after = TrimDosboxBlanks(line.substr(kMark.size()));
      if (after.starts_with('[') && after.find(']') != std::string_view::npos)
        Note(number, "the file begins with a UTF-8 byte-order mark, so DOSBox does not take " +
                         std::string(after.substr(0, after.find(']') + 1)) +
                         " as a section header; save it without the mark (as ANSI, or UTF-8 without BOM)");
    }
    line = TrimDosboxBlanks(line);
    if (line.empty() || line[0] == '#' || line[0] == '%') return;
    if (line[0] == '[') {
      const size_t end = line.find(']');
      if (end == std::string_view::npos) return;  // no "]": the section stays
      const std::string_view name = line.substr(1, end - 1);
      if (IsKnownSection(name)) in_autoexec_ = AsciiLowerCase(name) == "autoexec";
      return;
    }
    if (!in_autoexec_) return;
    // The batch reader skips labels (0.74: a line that starts with ":";
    // Staging: ":" after blanks and "=").
    if (const size_t first = line.find_first_not_of("=\t "); first != std::string_view::npos && line[first] == ':')
      return;
    std::vector<std::string> unset;
    const std::string expanded = environment_.Expand(line, unset);
    const DosboxCommandLine command = SplitCommandName(WithoutRedirections(expanded));
    if (AsciiLowerCase(command.name) == "set") {
      if (!environment_.Set(command.arguments)) {
        const std::string_view arguments = TrimDosboxBlanks(command.arguments);
        full_ = DosboxConfigError{DosboxConfigProblem::kEnvironmentFull,
                                  {},
                                  EntryKind::kNone,
                                  number,
                                  AsciiUpperCase(arguments.substr(0, arguments.find('=')))};
      }
      return;
    }
    const bool mount = RunsDosboxProgram(command.name, "MOUNT");
    const bool imgmount = RunsDosboxProgram(command.name, "IMGMOUNT");
    if (!mount && !imgmount) return;
    for (const std::string& name : unset)
      Note(number, "%" + name + "% is not set in DOSBox's environment here; DOSBox takes it as empty");
    if (imgmount) {
      Note(number, "imgmount skipped: drives on disk images are not mapped");
      return;
    }
    std::string_view written = line;
    if (written[0] == '@') written = TrimDosboxBlanks(written.substr(1));
    Mount(number, written, SplitProgramArguments(command.arguments));
  }

  // A SET that did not fit: DOSBox's environment is full, and the lines
  // after it are not read.
  const std::optional<DosboxConfigError>& EnvironmentFull() const { return full_; }

  DosboxDrives Take() { return std::move(result_); }

 private:
  void Note(int number, std::string text) { result_.notes.push_back({number, std::move(text)}); }

  void Mount(int number, std::string_view line, const std::vector<std::string>& words) {
    const MountLine mount = ReadMountWords(words);
    if (words.empty() || mount.lists_cd_drives) return;  // lists the mounts or CD drives; maps nothing
    if (mount.unmount) {
      const char letter = AsciiUpper(mount.unmount->empty() ? '\0' : (*mount.unmount)[0]);
      // Z: cannot be unmounted ("virtual drive"); the others can.
      if (letter != 'Z') {
        result_.drives.erase(letter);
        mounted_on_line_.erase(letter);
      }
      return;
    }
    if (mount.type && !IsMountType(*mount.type)) {
      Note(number, IsMountType(AsciiLowerCase(*mount.type))
                       ? "mount skipped: DOSBox takes the mount type \"" + *mount.type + "\" in lower case only"
                       : "mount skipped: DOSBox knows no mount type \"" + *mount.type + "\"");
      return;
    }
    if (mount.positional.empty()) return;
    const std::optional<char> drive = DriveLetter(mount.positional[0]);
    if (!drive) {
      Note(number, "mount skipped: \"" + mount.positional[0] + "\" is not a drive letter");
      return;
    }
    if (mount.type == "overlay") {
      Note(number, "mount -t overlay skipped: drive " + DriveName(*drive) + " keeps its directory");
      return;
    }
    if (*drive == 'Z') {
      // DOSBox's own drive, with MOUNT.COM and its other programs: mounted
      // from the start, so every mount of Z: is refused as already mounted.
      Note(number, "mount skipped: drive Z: is DOSBox's own drive, which DOSBox does not mount over");
      return;
    }
    if (const auto first = mounted_on_line_.find(*drive); first != mounted_on_line_.end()) {
      Note(number, "mount skipped: drive " + DriveName(*drive) + " is already mounted (line " +
                       std::to_string(first->second) + "); DOSBox keeps the first mount");
      return;
    }
    if (mount.positional.size() < 2) {
      Note(number, "mount skipped: no directory for drive " + DriveName(*drive));
      return;
    }
    std::optional<std::string> directory = HostDirectory(number, *drive, mount.positional[1], mount.relative_to_config);
    if (!directory || !IsDirectory(number, *directory)) return;
    mounted_on_line_[*drive] = number;
    std::string source = std::string(file_) + ":" + std::to_string(number) + ": " + std::string(line) + ": " +
                         LexicallyNormalHostPath(*directory, bases_.style);
    result_.drives[*drive] = DriveMapping{std::move(*directory), std::move(source)};
  }

  // DOSBox stat()s the directory and refuses the mount when there is none
  // there ("Directory ... doesn't exist") or it is not a directory ("... is
  // not a directory"), in 0.74 and Staging; the letter stays free. Staging
  // 0.83 mounts a file as a disk image instead, which is not mapped here.
  bool IsDirectory(int number, const std::string& directory) {
    switch (entry_kind_(directory)) {
      case EntryKind::kDirectory:
        return true;
      case EntryKind::kNone:
        Note(number, "mount skipped: " + directory + " does not exist; DOSBox refuses the mount");
        return false;
      case EntryKind::kFile:
        Note(number, "mount skipped: " + directory +
                         " is a file, not a directory; DOSBox refuses the mount (disk "
                         "images are not mapped)");
        return false;
      case EntryKind::kOther:
        break;
    }
    Note(number, "mount skipped: " + directory + " is not a directory; DOSBox refuses the mount");
    return false;
  }

  // The host directory that a mount names, or nothing after a note why it
  // names none.
  // `relative_to_config`: -pr, with which Staging takes a relative directory
  // from the configuration file's directory (MOUNT::ApplyRelativePath).
  std::optional<std::string> HostDirectory(int number, char drive, const std::string& written,
                                           bool relative_to_config) {
    const HostPathStyle style = bases_.style;
    if (written.empty()) {
      Note(number, "mount skipped: the directory for drive " + DriveName(drive) + " is empty");
      return std::nullopt;
    }
    if (style == HostPathStyle::kPosix && IsWindowsPath(written)) {
      Note(number,
           "mount skipped: " + written + " is a path written for DOSBox on Windows; " + SetVariableInstead(drive));
      return std::nullopt;
    }
    if (written[0] == '~') {
      // "~" and "~/..." (Cross::ResolveHomedir in 0.74, resolve_home in
      // Staging; "~\\..." on Windows, where Staging takes HOME).
      if (written.size() == 1 || IsSeparator(written[1], style)) {
        if (bases_.home.empty()) {
          Note(number, style == HostPathStyle::kWindows ? "mount skipped: \"~\" needs HOME or USERPROFILE to be set"
                                                        : "mount skipped: \"~\" needs HOME to be set");
          return std::nullopt;
        }
        std::string home = bases_.home + written.substr(1);
        return style == HostPathStyle::kWindows ? WindowsForm(std::move(home)) : home;
      }
      // "~user": 0.74 and Staging 0.82 on POSIX take that user's home
      // directory from the password database; Staging 0.83 and DOSBox on
      // Windows take the name as it is, a relative path.
      Note(number, "mount skipped: " + written + " names another user's home directory, which is not looked up; " +
                       SetVariableInstead(drive));
      return std::nullopt;
    }
    if (IsAbsolute(written, style)) return style == HostPathStyle::kWindows ? WindowsForm(written) : written;
    if (style == HostPathStyle::kWindows && HasDriveLetter(written)) {
      Note(number, "mount skipped: " + written + " is relative to the current directory of drive " +
                       written.substr(0, 2) + ", which is not known; " + SetVariableInstead(drive));
      return std::nullopt;
    }
    const bool from_config = relative_to_config || bases_.dosbox_dir.empty();
    const std::string& base = from_config ? bases_.config_dir : bases_.dosbox_dir;
    if (from_config && !relative_to_config && !relative_noted_) {
      relative_noted_ = true;
      Note(number, "relative mount directories are taken from " + bases_.config_dir +
                       ", the configuration's directory; set --dosbox-dir or ZUNDRAL_DOSBOX_DIR to DOSBox's working "
                       "directory if DOSBox is started elsewhere");
    }
    // On Windows "\\x" starts at the root of the working directory's drive.
    if (style == HostPathStyle::kWindows && IsSeparator(written[0], style))
      return WindowsForm((HasDriveLetter(base) ? base.substr(0, 2) : std::string()) + written);
    return Below(base, written, style);
  }

  std::string_view file_;
  const DosboxPathBases& bases_;
  const DosboxEntryKind& entry_kind_;
  bool in_autoexec_ = false;
  bool relative_noted_ = false;
  DosboxEnvironment environment_;
  std::map<char, int> mounted_on_line_;  // the line of each drive's mount
  DosboxDrives result_;
  std::optional<DosboxConfigError> full_;
};

// The file's bytes, up to one byte more than `limit` (which tells that it
// is longer): no read reaches beyond that.
Result<std::string, Errno> ReadUpTo(HostFileSystem& fs, const std::string& path, size_t limit) {
  Result<std::unique_ptr<HostFile>, Errno> file = fs.OpenForReading(path);
  if (!file.ok()) return Fail(file.error());
  return ReadToEnd(*file.value(), limit);
}

// `path` made absolute from the current directory; as it is when that is
// not known.
std::string Absolute(HostFileSystem& fs, const std::string& path, HostPathStyle style) {
  if (IsAbsolute(path, style)) return path;
  const Result<std::string, Errno> cwd = fs.CurrentDirectory();
  if (!cwd.ok()) return path;
  if (style == HostPathStyle::kWindows && !path.empty() && IsSeparator(path[0], style))
    return (HasDriveLetter(cwd.value()) ? cwd.value().substr(0, 2) : std::string()) + path;
  return Below(cwd.value(), path, style);
}

// The directory that holds `path`, an absolute path.
std::string ParentDirectory(const std::string& path, HostPathStyle style) {
  size_t end = path.size();
  while (end > 0 && !IsSeparator(path[end - 1], style)) --end;
  std::string parent = path.substr(0, end);
  const size_t shortest = style == HostPathStyle::kWindows && HasDriveLetter(parent) ? 3 : 1;
  while (parent.size() > shortest && IsSeparator(parent.back(), style)) parent.pop_back();
  if (parent.empty()) return style == HostPathStyle::kWindows ? "." : "/";
  return parent;
}

}  // namespace

Result<DosboxDrives, DosboxConfigError> ParseDosboxConfig(std::string_view text, std::string_view file,
                                                          const DosboxPathBases& bases,
                                                          const DosboxEntryKind& entry_kind) {
  Parser parser(file, bases, entry_kind);
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    parser.Line(++number, text.substr(0, end));
    if (parser.EnvironmentFull()) return Fail(*parser.EnvironmentFull());
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return parser.Take();
}

Result<DosboxDrives, DosboxConfigError> ReadDosboxConfig(HostFileSystem& fs, const std::string& path,
                                                         const std::string& home, const std::string& dosbox_dir,
                                                         HostPathStyle style) {
  // Opening a FIFO would wait for a writer, a device could be read for
  // ever: only a regular file (or a link to one) is opened. A missing file
  // is left to the open, which tells why.
  if (const EntryKind kind = fs.Stat(path); kind == EntryKind::kDirectory || kind == EntryKind::kOther)
    return Fail(DosboxConfigError{DosboxConfigProblem::kNotAFile, {}, kind});
  Result<std::string, Errno> text = ReadUpTo(fs, path, kMaxDosboxConfigBytes);
  if (!text.ok()) return Fail(DosboxConfigError{DosboxConfigProblem::kUnreadable, text.error(), EntryKind::kNone});
  if (text.value().size() > kMaxDosboxConfigBytes)
    return Fail(DosboxConfigError{DosboxConfigProblem::kTooLarge, {}, EntryKind::kNone});
  const DosboxPathBases bases{home, ParentDirectory(Absolute(fs, path, style), style),
                              dosbox_dir.empty() ? "" : Absolute(fs, dosbox_dir, style), style};
  return ParseDosboxConfig(text.value(), path, bases,
                           [&fs](const std::string& directory) { return fs.Stat(directory); });
}

}  // namespace zundral
