// The command tail's parser and builder. The first byte picks the mode:
//  - even: the rest is a raw tail. Any tail parses or is refused with a
//    message; a parsed one, written out again in a standard form (every
//    name in double quotes, every description closed), parses to the same
//    command.
//  - odd: the rest builds the tail the main program hands the shell
//    (BuildDescribeCommandTail), from a shell directory, a file path and a
//    description (the next two bytes are the first two lengths). Under the
//    program's guarantees (the path passes CommandTailCanCarry; the
//    description holds no double quote; the directory holds no double
//    quote, no blank before a "/" and does not end with a blank) it parses
//    to exactly those values.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "command_tail/command_tail.h"

namespace zundral::fuzz {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Show(const ShellCommand& command) {
  std::string text = "dir [" + command.shell_directory + "] swap [" + command.swap_setting + "]";
  for (const DescribeRequest& request : command.describes)
    text += " name [" + request.name + "] description [" + request.description + "]";
  return text;
}

bool Same(const ShellCommand& a, const ShellCommand& b) {
  if (a.shell_directory != b.shell_directory || a.swap_setting != b.swap_setting) return false;
  if (a.describes.size() != b.describes.size()) return false;
  for (size_t i = 0; i < a.describes.size(); ++i) {
    if (a.describes[i].name != b.describes[i].name) return false;
    if (a.describes[i].description != b.describes[i].description) return false;
  }
  return true;
}

std::string StandardTail(const ShellCommand& command) {
  std::string tail = "/L:" + command.shell_directory + " /S:" + command.swap_setting + " /C DESCRIBE";
  for (const DescribeRequest& request : command.describes)
    tail += " \"" + request.name + "\" \"" + request.description + "\"";
  return tail;
}

void CheckRawTail(std::string_view tail) {
  const Result<ShellCommand, std::string> parse = ParseCommandTail(tail);
  if (!parse.ok()) {
    FUZZ_CHECK(!parse.error().empty(), std::string(tail));
    return;
  }
  const ShellCommand& command = parse.value();
  FUZZ_CHECK(!command.describes.empty(), std::string(tail));
  for (const DescribeRequest& request : command.describes) {
    FUZZ_CHECK(!request.name.empty(), std::string(tail));
    FUZZ_CHECK(request.name.find('"') == std::string::npos, std::string(tail));
    FUZZ_CHECK(request.description.find('"') == std::string::npos, std::string(tail));
  }
  const std::string again = StandardTail(command);
  const Result<ShellCommand, std::string> reparse = ParseCommandTail(again);
  FUZZ_CHECK(reparse.ok() && Same(reparse.value(), command),
             std::string(tail) + " -> " + Show(command) + " -> " + again + " -> " +
                 (reparse.ok() ? Show(reparse.value()) : reparse.error()));
}

void CheckProgramTail(std::string_view bytes) {
  if (bytes.size() < 2) return;
  const size_t dir_length = std::min<size_t>(static_cast<uint8_t>(bytes[0]), bytes.size() - 2);
  const size_t path_length = std::min<size_t>(static_cast<uint8_t>(bytes[1]), bytes.size() - 2 - dir_length);
  std::string dir(bytes.substr(2, dir_length));
  std::string path(bytes.substr(2 + dir_length, path_length));
  std::string description(bytes.substr(2 + dir_length + path_length));

  // Bring the values within what the program guarantees.
  std::erase(dir, '"');
  std::erase(description, '"');
  for (size_t i = 0; i + 1 < dir.size(); ++i)
    if (IsBlank(dir[i]) && dir[i + 1] == '/') dir[i] = '_';
  while (!dir.empty() && IsBlank(dir.back())) dir.pop_back();
  // A path the builder's rule refuses is not handed over; the rule must not
  // refuse every path, so the bytes it refuses are changed, not dropped.
  for (char& c : path)
    if (c == '"' || static_cast<unsigned char>(c) < ' ') c = '_';
  while (!path.empty() && path.back() == ' ') path.pop_back();
  while (!path.empty() && path.front() == ' ') path.erase(0, 1);
  if (path.empty()) return;
  FUZZ_CHECK(CommandTailCanCarry(path, ""), path);

  const std::string tail = BuildDescribeCommandTail(dir, path, description);
  const Result<ShellCommand, std::string> parse = ParseCommandTail(tail);
  FUZZ_CHECK(parse.ok(), tail + " -> " + parse.error());
  ShellCommand expected;
  expected.shell_directory = dir;
  expected.swap_setting = "N";
  expected.describes.push_back({path, description});
  FUZZ_CHECK(Same(parse.value(), expected), tail + " -> " + Show(parse.value()));
}

}  // namespace
}  // namespace zundral::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    zundral::fuzz::CheckProgramTail(rest);
  } else {
    zundral::fuzz::CheckRawTail(rest);
  }
  return 0;
}
