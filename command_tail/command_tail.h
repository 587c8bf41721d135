#pragma once

// The command tail that the program hands the 4DOS shell for a file's
// description, and that the shell stand-in reads:
//   /L:<shell directory> /S:N /C DESCRIBE <path> "<description>"
// It is built and parsed here only, together with the rule of which paths
// it can carry.

#include <string>
#include <string_view>
#include <vector>

#include "os/result.h"

namespace zundral {

// --- Building ---------------------------------------------------------------

// The shell program in a DOS directory: shell_directory + "\4DOS.COM".
std::string ShellProgramPath(std::string_view shell_directory);

// "/L:" shell_directory " /S:N /C DESCRIBE " file_path " \"" description "\"",
// with nothing cut. The description must hold no double quote.
std::string BuildDescribeCommandTail(std::string_view shell_directory, std::string_view file_path,
                                     std::string_view description);

// True when download_path + file_name reaches the shell as written: neither
// holds a double quote or a control byte (below 0x20), the path does not
// begin with a blank, and the joined path is not empty and does not end
// with a blank. Whether the name names a file of the directory is the
// caller's concern.
bool CommandTailCanCarry(std::string_view download_path, std::string_view file_name);

// --- Parsing ----------------------------------------------------------------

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

// Parses a command tail; the error names the part of the tail that is wrong.
// Blanks and tabs separate the parts.
//  - Before /C only /L:<dir> and /S:<x> are accepted (letters in any case).
//    The /L: value runs to the next blank that is followed by a "/", so a
//    directory may hold blanks; /S: takes one word.
//  - /C is followed by the command; DESCRIBE is the only one (any case).
//  - Each pair is a name and a description in double quotes. A name that
//    does not begin with a double quote runs to the blank before the
//    description's opening quote (so it may hold blanks); one that begins
//    with a double quote runs to the next one. A description whose closing
//    quote is missing runs to the end of the tail.
Result<ShellCommand, std::string> ParseCommandTail(std::string_view tail);

// The command tail formed from a program's arguments: joined with one blank.
std::string JoinArguments(int argc, const char* const* argv);

// The variable that asks the stand-in to leave a problem of the folder's
// DESCRIPT.ION (a refusal, a failed read or write) to the run: it writes no
// line for it and still ends with its exit code.
inline constexpr const char* kQuietShellVariable = "ZUNDRAL_FOLDER_PROBLEMS_SAID";

}  // namespace zundral
