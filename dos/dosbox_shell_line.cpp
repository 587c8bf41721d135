#include "dos/dosbox_shell_line.h"

#include "os/ascii_case.h"

namespace zundral {
namespace {

// The blanks that trim() and ltrim() skip in DOSBox (isspace).
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

std::string_view TrimDosboxBlanks(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

DosboxEnvironment::DosboxEnvironment() : values_{{"PATH", "Z:\\"}, {"COMSPEC", "Z:\\COMMAND.COM"}} {}

std::string DosboxEnvironment::Expand(std::string_view line, std::vector<std::string>& unset) const {
  std::string expanded;
  // Past the longest line nothing more is kept: a line of many variables
  // never grows beyond it.
  for (size_t percent = line.find('%'); percent != std::string_view::npos && expanded.size() < kDosboxLineMax;
       percent = line.find('%')) {
    expanded += line.substr(0, percent);
    line.remove_prefix(percent + 1);
    if (line.empty()) break;
    if (line[0] == '%') {
      expanded += '%';
    } else if (line[0] == '0') {
      expanded += "Z:\\AUTOEXEC.BAT";
    } else if (line[0] >= '1' && line[0] <= '9') {
      // [autoexec] runs without arguments.
    } else {
      const size_t closing = line.find('%');
      if (closing == std::string_view::npos) break;  // the lone "%" is dropped, the rest kept
      const std::string name = AsciiUpperCase(line.substr(0, closing));
      if (const auto value = values_.find(name); value != values_.end()) {
        expanded += value->second;
      } else {
        unset.push_back(std::string(line.substr(0, closing)));
      }
      line.remove_prefix(closing);
    }
    line.remove_prefix(1);
  }
  expanded += line;
  if (expanded.size() > kDosboxLineMax) expanded.resize(kDosboxLineMax);
  return expanded;
}

bool DosboxEnvironment::Set(std::string_view arguments) {
  while (!arguments.empty() && IsSpace(arguments.front())) arguments.remove_prefix(1);
  const size_t equals = arguments.find('=');
  if (equals == std::string_view::npos) return true;  // shows a variable; sets nothing
  const std::string name = AsciiUpperCase(arguments.substr(0, equals));
  const std::string_view value = arguments.substr(equals + 1);
  // The other variables' entries, then this one's and the block's end; DOSBox
  // checks this even when the value is empty.
  size_t used = 0;
  for (const auto& [other, other_value] : values_)
    if (other != name) used += other.size() + 1 + other_value.size() + 1;
  if (used + name.size() + 1 + value.size() + 2 >= kDosboxEnvironmentBytes) return false;
  if (value.empty()) {
    values_.erase(name);
  } else {
    values_[name] = std::string(value);
  }
  return true;
}

std::string WithoutRedirections(std::string_view line) {
  line = TrimDosboxBlanks(line);
  if (!line.empty() && line[0] == '@') line = TrimDosboxBlanks(line.substr(1));
  std::string kept;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') quoted = !quoted;
    if (quoted || (c != '<' && c != '>' && c != '|')) {
      kept += c;
      continue;
    }
    // 0.74 runs only the first command of a pipe; Staging pipes the
    // program's output into the next one. Either way the first one runs
    // with the text before the "|".
    if (c == '|') break;
    if (c == '>' && i + 1 < line.size() && line[i + 1] == '>') ++i;
    ++i;
    while (i < line.size() && IsSpace(line[i])) ++i;
    while (i < line.size() && line[i] != ' ' && line[i] != '<' && line[i] != '>' && line[i] != '|') ++i;
    // In "mount c /x>nul -ro" the target ends at the blank before "-ro", which must be seen again
    // so that it is kept and still separates the words.
    --i;  // the loop steps onto the character that ended the target
  }
  return std::string(TrimDosboxBlanks(kept));
}

DosboxCommandLine SplitCommandName(std::string_view line) {
  line = TrimDosboxBlanks(line);
  size_t end = 0;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '/' && line[end] != '=') ++end;
  // The separator stays in the arguments: "set A=b" gives "set" and " A=b", whose leading blank
  // Set skips.
  return {std::string(line.substr(0, end)), std::string(line.substr(end))};
}

bool RunsDosboxProgram(std::string_view name, std::string_view program) {
  std::string upper = AsciiUpperCase(name);
  std::string_view rest = upper;
  if (rest.starts_with("Z:")) rest.remove_prefix(2);
  // A backslash is dropped only after "Z:", so "\MOUNT" does not match.
  if (rest.starts_with("\\") && upper.starts_with("Z:")) rest.remove_prefix(1);
  if (rest.ends_with(".COM")) rest.remove_suffix(4);
  return rest == program;
}

std::vector<std::string> SplitProgramArguments(std::string_view arguments) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (const char c : arguments) {
    if (c == '"') {
      quoted = !quoted;
      // Set by the quote itself, so that "" yields an empty word although no character follows.
      in_word = true;
    } else if (c == ' ' && !quoted) {
      if (in_word) words.push_back(std::move(word));
      // A moved-from string has unspecified contents, so it is emptied before the next word.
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

}  // namespace zundral
