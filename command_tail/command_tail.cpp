/*
 * Builds and parses the one-line text that asks the shell to describe files. ParseCommandTail
 * drives a TailReader, a cursor that moves only forward, first through the switches up to /C, then
 * the verb, then pairs of name and description. CommandTailCanCarry states which paths survive the
 * trip, so it depends on how the parser treats blanks and quotes and must change with it.
 */
#include "command_tail/command_tail.h"

#include <algorithm>

#include "os/ascii_case.h"

namespace zundral {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool StartsWithWord(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Reads the tail from left to right.
class TailReader {
 public:
  explicit TailReader(std::string_view tail) : tail_(tail) {}

  void SkipBlanks() {
    while (pos_ < tail_.size() && IsBlank(tail_[pos_])) ++pos_;
  }
  bool AtEnd() const { return pos_ >= tail_.size(); }
  char Peek() const { return tail_[pos_]; }
  std::string_view Rest() const { return tail_.substr(pos_); }
  void Skip(size_t count) { pos_ += count; }

  // The characters up to the next blank.
  std::string_view Word() {
    size_t start = pos_;
    while (pos_ < tail_.size() && !IsBlank(tail_[pos_])) ++pos_;
    return tail_.substr(start, pos_ - start);
  }

  // The characters up to the next blank that is followed by a "/" (or the
  // end), without the blanks before it.
  std::string_view UpToNextSwitch() {
    size_t start = pos_;
    // end trails pos_ so that blanks count only once a later character follows them. With "C:\MY
    // DIR /S:N", the blank before DIR is passed over and the one before /S:N stops the scan,
    // giving "C:\MY DIR".
    size_t end = pos_;
    while (pos_ < tail_.size()) {
      if (IsBlank(tail_[pos_])) {
        size_t after = pos_;
        while (after < tail_.size() && IsBlank(tail_[after])) ++after;
        if (after >= tail_.size() || tail_[after] == '/') break;
        pos_ = after;
        continue;
      }
      end = ++pos_;
    }
    return tail_.substr(start, end - start);
  }

  // The characters up to `stop` (or the end); the position stays on it.
  std::string_view Before(char stop) {
    size_t end = std::min(tail_.find(stop, pos_), tail_.size());
    std::string_view part = tail_.substr(pos_, end - pos_);
    pos_ = end;
    return part;
  }

  // The characters up to `stop` (or the end); `closed` tells whether it was
  // found. The position moves past it.
  std::string_view UpTo(char stop, bool& closed) {
    size_t end = tail_.find(stop, pos_);
    closed = end != std::string_view::npos;
    if (!closed) end = tail_.size();
    std::string_view part = tail_.substr(pos_, end - pos_);
    pos_ = closed ? end + 1 : end;
    return part;
  }

 private:
  std::string_view tail_;
  size_t pos_ = 0;
};

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string ShellProgramPath(std::string_view shell_directory) { return std::string(shell_directory) + "\\4DOS.COM"; }

std::string BuildDescribeCommandTail(std::string_view shell_directory, std::string_view file_path,
                                     std::string_view description) {
  std::string tail;
  // The fixed text is 3 + 18 + 2 + 1 = 24 characters, so the appends need no second allocation.
  tail.reserve(24 + shell_directory.size() + file_path.size() + description.size());
  tail += "/L:";
  tail += shell_directory;
  tail += " /S:N /C DESCRIBE ";
  tail += file_path;
  tail += " \"";
  tail += description;
  tail += '"';
  return tail;
}

bool CommandTailCanCarry(std::string_view download_path, std::string_view file_name) {
  // The cast matters where char is signed: code page 437 characters from 0x80 up would otherwise
  // be negative and count as control bytes.
  const auto carried = [](std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return c == '"' || static_cast<unsigned char>(c) < ' '; });
  };
  if (!carried(download_path) || !carried(file_name)) return false;
  // The parser skips blanks before a name, so a leading one would be lost.
  if (!download_path.empty() && download_path.front() == ' ') return false;
  // The parser drops the blanks between a name and its description.
  const std::string_view last_part = file_name.empty() ? download_path : file_name;
  return !last_part.empty() && last_part.back() != ' ';
}

Result<ShellCommand, std::string> ParseCommandTail(std::string_view tail) {
  ShellCommand command;
  TailReader reader(tail);

  // Switches up to /C.
  for (;;) {
    reader.SkipBlanks();
    if (reader.AtEnd()) return Fail<std::string>("no /C command given");
    if (reader.Peek() != '/') return Fail<std::string>("no /C command before " + std::string(reader.Word()));
    // Tested on the rest of the tail, not on one word, because a directory may hold blanks.
    if (StartsWithWord(reader.Rest(), "/L:")) {
      reader.Skip(3);
      command.shell_directory = std::string(reader.UpToNextSwitch());
      continue;
    }
    std::string_view word = reader.Word();
    if (StartsWithWord(word, "/S:")) {
      command.swap_setting = std::string(word.substr(3));
      continue;
    }
    if (SameIgnoringAsciiCase(word, "/C")) break;
    return Fail<std::string>("unknown switch " + std::string(word));
  }

  reader.SkipBlanks();
  if (reader.AtEnd()) return Fail<std::string>("no command after /C");
  std::string_view verb = reader.Word();
  if (!SameIgnoringAsciiCase(verb, "DESCRIBE")) return Fail<std::string>("unknown command " + std::string(verb));

  for (;;) {
    reader.SkipBlanks();
    if (reader.AtEnd()) break;
    DescribeRequest request;
    bool closed = false;
    if (reader.Peek() == '"') {
      reader.Skip(1);
      request.name = std::string(reader.UpTo('"', closed));
      if (!closed) return Fail<std::string>("DESCRIBE: no closing double quote after the name \"" + request.name);
      reader.SkipBlanks();
    } else {
      // Before stops on the description's quote without passing it, so the check below can find
      // it; with no quote the name takes the whole rest and AtEnd() then leads to the
      // missing-description error.
      request.name = std::string(TrimTrailingBlanks(reader.Before('"')));
    }
    // Only an empty pair of quotes gets here with no name, since an unquoted name starts on a
    // character that is neither blank nor quote.
    if (request.name.empty()) return Fail<std::string>("DESCRIBE: a description without a file name");
    if (reader.AtEnd() || reader.Peek() != '"')
      return Fail<std::string>("DESCRIBE: no description in double quotes for " + request.name);
    reader.Skip(1);
    // A quote inside a description ends it here, and what follows is read as the next pair's name.
    request.description = std::string(reader.UpTo('"', closed));
    command.describes.push_back(std::move(request));
  }
  if (command.describes.empty()) return Fail<std::string>("DESCRIBE: no file name and description given");
  return command;
}

std::string JoinArguments(int argc, const char* const* argv) {
  std::string tail;
  // Argument 0 is the program itself. Boundaries between arguments are lost: "A B" as one argument
  // and "A", "B" as two give the same tail.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace zundral
