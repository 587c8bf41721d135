#include "dos/dosbox_config.h"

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

// Words separated by blanks; double quotes group blanks into a word and are
// removed.
std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (IsBlank(c) && !quoted) {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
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

// The host directory that a mount names, or a note why it names none.
Result<std::string, std::string> HostDirectory(const std::string& written, const DosboxPathBases& bases) {
  if (written == "~" || written.starts_with("~/")) {
    if (bases.home.empty()) return Fail(std::string("mount skipped: \"~\" needs HOME to be set"));
    return bases.home + written.substr(1);
  }
  if (written.starts_with("/")) return written;
  return bases.config_dir + "/" + written;
}

class Parser {
 public:
  explicit Parser(const DosboxPathBases& bases) : bases_(bases) {}

  void Line(int number, std::string_view line) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') return;
    if (line[0] == '[') {
      const size_t end = line.find(']');
      in_autoexec_ = AsciiLowerCase(Trim(line.substr(1, end == std::string_view::npos ? end : end - 1))) == "autoexec";
      return;
    }
    if (!in_autoexec_) return;
    if (line[0] == '@') line.remove_prefix(1);
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty()) return;
    const std::string command = AsciiLowerCase(words[0]);
    if (command == "imgmount") {
      Note(number, "imgmount skipped: drives on disk images are not mapped");
    } else if (command == "mount") {
      Mount(number, words);
    }
  }

  DosboxDrives Take() { return std::move(result_); }

 private:
  void Note(int number, std::string text) { result_.notes.push_back({number, std::move(text)}); }

  void Mount(int number, const std::vector<std::string>& words) {
    const MountLine mount = ReadMountWords(words);
    if (mount.positional.empty()) return;  // lists the mounts; maps nothing
    const std::optional<char> drive = DriveLetter(mount.positional[0]);
    if (!drive) {
      Note(number, "mount skipped: \"" + mount.positional[0] + "\" is not a drive letter");
      return;
    }
    if (mount.unmount) {
      result_.drives.erase(*drive);
      return;
    }
    if (mount.type == "overlay") {
      Note(number, "mount -t overlay skipped: drive " + std::string(1, *drive) + ": keeps its directory");
      return;
    }
    if (mount.positional.size() < 2) {
      Note(number, "mount skipped: no directory for drive " + std::string(1, *drive) + ":");
      return;
    }
    Result<std::string, std::string> directory = HostDirectory(mount.positional[1], bases_);
    if (!directory.ok()) {
      Note(number, directory.error());
      return;
    }
    result_.drives[*drive] = DriveMapping{directory.value(), DriveVariable(*drive) + "=" + directory.value()};
  }

  const DosboxPathBases& bases_;
  bool in_autoexec_ = false;
  DosboxDrives result_;
};

Result<std::string, Errno> ReadWholeFile(HostFileSystem& fs, const std::string& path) {
  Result<std::unique_ptr<HostFile>, Errno> file = fs.OpenForReading(path);
  if (!file.ok()) return Fail(file.error());
  std::string text;
  uint8_t buffer[4096];
  for (;;) {
    const Result<size_t, Errno> got = file.value()->ReadAt(static_cast<int64_t>(text.size()), buffer);
    if (!got.ok()) return Fail(got.error());
    if (got.value() == 0) break;
    text.append(reinterpret_cast<const char*>(buffer), got.value());
  }
  return text;
}

}  // namespace

DosboxDrives ParseDosboxConfig(std::string_view text, const DosboxPathBases& bases) {
  Parser parser(bases);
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
                                                         const std::string& home) {
  Result<std::string, Errno> text = ReadWholeFile(fs, path);
  if (!text.ok()) return Fail(DosboxConfigError{DosboxConfigProblem::kUnreadable, text.error()});
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  if (absolute.empty()) absolute = path;
  DosboxDrives drives = ParseDosboxConfig(text.value(), {home, absolute.parent_path().string()});
  if (drives.drives.empty()) return Fail(DosboxConfigError{DosboxConfigProblem::kNoMount, {}});
  return drives;
}

}  // namespace zundral
