#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zundral {

// One file and the description to record for it.
struct DescribeRequest {
  std::string name;  // a DOS path, as written
  std::string description;
};

// A command tail that the shell carries out:
//   [/L:<dir>] [/S:<x>] /C DESCRIBE <name> "<description>" [<name> "<description>" ...]
struct ShellCommand {
  std::string shell_directory;  // the /L: value
  std::string swap_setting;     // the /S: value
  std::vector<DescribeRequest> describes;
};

struct CommandTailParse {
  bool ok = false;
  ShellCommand command;
  std::string error;  // when not ok: what is wrong, naming the part of the tail
};

// Parses a command tail. Blanks and tabs separate the parts.
//  - Before /C only /L:<dir> and /S:<x> are accepted (letters in any case).
//    The /L: value runs to the next blank that is followed by a "/", so a
//    directory may hold blanks; /S: takes one word.
//  - /C is followed by the command; DESCRIBE is the only one (any case).
//  - Each pair is a name and a description in double quotes. A name that
//    does not begin with a double quote runs to the blank before the
//    description's opening quote (so it may hold blanks); one that begins
//    with a double quote runs to the next one. A description whose closing
//    quote is missing runs to the end of the tail.
CommandTailParse ParseCommandTail(std::string_view tail);

// The command tail formed from a program's arguments: joined with one blank.
std::string JoinArguments(int argc, const char* const* argv);

}  // namespace zundral
