#include "dos/dosbox_config.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "os/ascii_case.h"

namespace zundral {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

struct Words {
  std::vector<std::string> words;
  bool unclosed_quote = false;
};

// Words separated by blanks; double quotes group blanks into a word and are
// removed.
Words SplitWords(std::string_view line) {
  Words split;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (IsBlank(c) && !quoted) {
      if (in_word) split.words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) split.words.push_back(std::move(word));
  split.unclosed_quote = quoted;
  return split;
}

// Options of mount that take the next word as their value.
bool TakesValue(const std::string& option) {
  return option == "-t" || option == "-label" || option == "-freesize" || option == "-size" ||
         option == "-usecd";
}

// "c", "C" or "c:" as 'C'.
std::optional<char> DriveLetter(std::string_view word) {
  if (word.size() == 2 && word[1] == ':') word.remove_suffix(1);
  if (word.size() != 1) return std::nullopt;
  const char c = AsciiUpper(word[0]);
  if (c >= 'A' && c <= 'Z') return c;
  return std::nullopt;
}

struct MountLine {
  std::vector<std::string> positional;  // drive, directory, ...
  bool unmount = false;
  std::string type;  // of -t, lower case
};

MountLine ReadMountWords(const std::vector<std::string>& words) {
  MountLine mount;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.size() > 1 && word[0] == '-') {
      const std::string option = AsciiLowerCase(word);
      if (option == "-u") mount.unmount = true;
      if (TakesValue(option) && i + 1 < words.size()) {
        ++i;
        if (option == "-t") mount.type = AsciiLowerCase(words[i]);
      }
      continue;
    }
    mount.positional.push_back(word);
  }
  return mount;
}

// A directory written for DOSBox on Windows: "C:\\x", "c:/x", "x\\y".
bool IsWindowsPath(const std::string& written) {
  if (written.find('\\') != std::string::npos) return true;
  if (written.size() < 2 || written[1] != ':') return false;
  const char c = AsciiUpper(written[0]);
  return c >= 'A' && c <= 'Z';
}

bool IsRelative(const std::string& written) {
  return !written.starts_with("/") && written != "~" && !written.starts_with("~/");
}

// `relative` below `base`, without a doubled "/"; "." is the base itself.
std::string Below(std::string base, const std::string& relative) {
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (relative == "." || relative == "./") return base;
  return (base == "/" ? "" : base) + "/" + relative;
}

std::string DriveName(char drive) { return std::string(1, drive) + ":"; }

class Parser {
 public:
  Parser(std::string_view file, const DosboxPathBases& bases) : file_(file), bases_(bases) {}

  void Line(int number, std::string_view line) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') return;
    if (line[0] == '[') {
      const size_t end = line.find(']');
      in_autoexec_ = AsciiLowerCase(Trim(line.substr(1, end == std::string_view::npos ? end : end - 1))) == "autoexec";
      return;
    }
    if (!in_autoexec_) return;
    if (line[0] == '@') line = Trim(line.substr(1));
    const Words split = SplitWords(line);
    if (split.words.empty()) return;
    const std::string command = AsciiLowerCase(split.words[0]);
    if (command == "imgmount") {
      Note(number, "imgmount skipped: drives on disk images are not mapped");
    } else if (command == "mount") {
      if (split.unclosed_quote) {
        Note(number, "mount skipped: a double quote is not closed");
        return;
      }
      Mount(number, line, split.words);
    }
  }

  DosboxDrives Take() { return std::move(result_); }

 private:
  void Note(int number, std::string text) { result_.notes.push_back({number, std::move(text)}); }

  void Mount(int number, std::string_view line, const std::vector<std::string>& words) {
    const MountLine mount = ReadMountWords(words);
    if (mount.positional.empty()) return;  // lists the mounts; maps nothing
    const std::optional<char> drive = DriveLetter(mount.positional[0]);
    if (!drive) {
      Note(number, "mount skipped: \"" + mount.positional[0] + "\" is not a drive letter");
      return;
    }
    if (mount.unmount) {
      result_.drives.erase(*drive);
      mounted_on_line_.erase(*drive);
      return;
    }
    if (mount.type == "overlay") {
      Note(number, "mount -t overlay skipped: drive " + DriveName(*drive) + " keeps its directory");
      return;
    }
    if (mount.positional.size() < 2) {
      Note(number, "mount skipped: no directory for drive " + DriveName(*drive));
      return;
    }
    if (const auto first = mounted_on_line_.find(*drive); first != mounted_on_line_.end()) {
      Note(number, "mount skipped: drive " + DriveName(*drive) + " is already mounted (line " +
                       std::to_string(first->second) + "); DOSBox keeps the first mount");
      return;
    }
    std::optional<std::string> directory = HostDirectory(number, *drive, mount.positional[1]);
    if (!directory) return;
    mounted_on_line_[*drive] = number;
    std::string source = std::string(file_) + ":" + std::to_string(number) + ": " + std::string(line) + ": " + *directory;
    result_.drives[*drive] = DriveMapping{std::move(*directory), std::move(source)};
  }

  // The host directory that a mount names, or nothing after a note why it
  // names none.
  std::optional<std::string> HostDirectory(int number, char drive, const std::string& written) {
    if (written.empty()) {
      Note(number, "mount skipped: the directory for drive " + DriveName(drive) + " is empty");
      return std::nullopt;
    }
    if (IsWindowsPath(written)) {
      Note(number, "mount skipped: " + written + " is a path written for DOSBox on Windows; set " +
                       DriveVariable(drive) + " to the directory of drive " + DriveName(drive) + " on this system");
      return std::nullopt;
    }
    if (written == "~" || written.starts_with("~/")) {
      if (bases_.home.empty()) {
        Note(number, "mount skipped: \"~\" needs HOME to be set");
        return std::nullopt;
      }
      return bases_.home + written.substr(1);
    }
    if (!IsRelative(written)) return written;
    if (!bases_.dosbox_dir.empty()) return Below(bases_.dosbox_dir, written);
    if (!relative_noted_) {
      relative_noted_ = true;
      Note(number, "relative mount directories are taken from " + bases_.config_dir +
                       ", the configuration's directory; set --dosbox-dir or ZUNDRAL_DOSBOX_DIR to DOSBox's working "
                       "directory if DOSBox is started elsewhere");
    }
    return Below(bases_.config_dir, written);
  }

  std::string_view file_;
  const DosboxPathBases& bases_;
  bool in_autoexec_ = false;
  bool relative_noted_ = false;
  std::map<char, int> mounted_on_line_;  // the line of each drive's mount
  DosboxDrives result_;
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
std::string Absolute(HostFileSystem& fs, const std::string& path) {
  if (path.starts_with("/")) return path;
  const Result<std::string, Errno> cwd = fs.CurrentDirectory();
  if (!cwd.ok()) return path;
  return Below(cwd.value(), path);
}

}  // namespace

DosboxDrives ParseDosboxConfig(std::string_view text, std::string_view file, const DosboxPathBases& bases) {
  Parser parser(file, bases);
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    parser.Line(++number, text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return parser.Take();
}

Result<DosboxDrives, DosboxConfigError> ReadDosboxConfig(HostFileSystem& fs, const std::string& path,
                                                         const std::string& home, const std::string& dosbox_dir) {
  // Opening a FIFO would wait for a writer, a device could be read for
  // ever: only a regular file (or a link to one) is opened. A missing file
  // is left to the open, which tells why.
  if (const EntryKind kind = fs.Stat(path); kind == EntryKind::kDirectory || kind == EntryKind::kOther)
    return Fail(DosboxConfigError{DosboxConfigProblem::kNotAFile, {}, kind});
  Result<std::string, Errno> text = ReadUpTo(fs, path, kMaxDosboxConfigBytes);
  if (!text.ok()) return Fail(DosboxConfigError{DosboxConfigProblem::kUnreadable, text.error(), EntryKind::kNone});
  if (text.value().size() > kMaxDosboxConfigBytes) return Fail(DosboxConfigError{DosboxConfigProblem::kTooLarge, {}, EntryKind::kNone});
  const std::string directory = std::filesystem::path(Absolute(fs, path)).parent_path().string();
  return ParseDosboxConfig(text.value(), path,
                           {home, directory.empty() ? "/" : directory, dosbox_dir.empty() ? "" : Absolute(fs, dosbox_dir)});
}

}  // namespace zundral
