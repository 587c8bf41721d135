#pragma once

// How DOSBox's shell turns a line of the [autoexec] section into a program
// and its arguments. DOSBox runs the section as a batch file, Z:\AUTOEXEC.BAT,
// so each line goes through its batch reader, then its command-line parser,
// then the program's own argument splitter. The steps here follow DOSBox
// 0.74-3 and DOSBox Staging 0.82/0.83; where they differ, the comments say
// which one is followed.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zundral {

// `text` without the blanks that DOSBox's trim() takes off both ends
// (isspace: blank, tab, CR, LF, FF, VT).
std::string_view TrimDosboxBlanks(std::string_view text);

// The longest line the shell runs: the batch reader cuts an expanded line to
// its buffer, CMD_MAXLINE (4096) with the closing NUL (Staging; 0.74 writes
// past its buffer).
inline constexpr size_t kDosboxLineMax = 4095;

// The room of the shell's environment: the memory between its segment
// (DOS_FIRST_SHELL + 19) and DOS_MEM_START, 1088 bytes in Staging (720 in
// 0.74). Each variable takes "NAME=value" and a NUL; SET needs two bytes more
// for the block's end and refuses what does not fit ("Not enough
// environment space left."). The larger of the two is taken, so that no
// configuration either one runs is refused here.
inline constexpr size_t kDosboxEnvironmentBytes = 1088;

// The DOS environment of DOSBox's shell while it runs [autoexec]: PATH and
// COMSPEC, which the shell sets at start (shell.cpp, path_string and
// comspec_string, in 0.74 and Staging), and what SET lines add. Names are
// kept in upper case: the shell looks them up in any case.
class DosboxEnvironment {
 public:
  DosboxEnvironment();

  // `%NAME%` replaced by NAME's value, as the batch reader does
  // (BatchFile::ReadLine in 0.74, BatchFile::ExpandedBatchLine in Staging):
  // "%%" is "%", "%0" the batch file's name, "%1".."%9" nothing ([autoexec]
  // has no arguments), a variable that is not set nothing, and a lone "%"
  // with no closing one is dropped, the text after it kept. The result is cut
  // to kDosboxLineMax characters. The names of the variables that were not
  // set are added to `unset`.
  std::string Expand(std::string_view line, std::vector<std::string>& unset) const;

  // SET's arguments ("NAME=value"; "NAME=" removes NAME), as CMD_SET takes
  // them: leading blanks skipped, the name up to the first "=". False, with
  // nothing changed, when the variable does not fit in the environment's
  // room (kDosboxEnvironmentBytes), as DOSBox's SetEnvironmentValue checks.
  bool Set(std::string_view arguments);

 private:
  std::map<std::string, std::string> values_;
};

// A command line as DOS_Shell::ParseLine hands it on: a leading "@" dropped,
// "<FILE", ">FILE" and ">>FILE" outside double quotes removed (the target
// runs up to a blank, "<", ">" or "|", e.g. "mount c /x>nul"), and
// everything from a "|" outside double quotes on cut off (the program runs
// with its output piped). Trimmed.
std::string WithoutRedirections(std::string_view line);

// A command line split as DOS_Shell::DoCommand splits it: the command name
// runs up to a blank, tab, "/" or "="; the rest, from that character on, is
// the argument text.
struct DosboxCommandLine {
  std::string name;
  std::string arguments;
};
DosboxCommandLine SplitCommandName(std::string_view line);

// Whether `name` runs DOSBox's program `program` (upper case, e.g. "MOUNT"):
// DOSBox finds it on Z: under PATH=Z:\, so "mount", "MOUNT.COM", "z:mount"
// and "Z:\MOUNT.COM" all run it, in any letter case.
bool RunsDosboxProgram(std::string_view name, std::string_view program);

// The arguments as a DOSBox program sees them (CommandLine's constructor):
// words separated by blanks (" " only: a tab is part of a word); a double
// quote groups blanks into a word and is removed; a quote left open runs
// to the end of the line; "" is an empty word (0.74; Staging drops it).
std::vector<std::string> SplitProgramArguments(std::string_view arguments);

}  // namespace zundral
