#include "driver/shell_argument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "command_tail/command_tail.h"
#include "driver/shell_word.h"

namespace zundral {

std::optional<std::string> GivenShellArgument(const std::optional<std::string>& argument) {
  if (!argument) return std::nullopt;
  const bool blank = std::all_of(argument->begin(), argument->end(),
                                 [](char c) { return static_cast<unsigned char>(c) <= ' '; });
  if (blank) return std::nullopt;
  return argument;
}

void WriteUsage(Console& console) {
  console.WriteLine("USAGE:   ZUNDRAL [Path to 4DOS files]");
  console.WriteLine();
  console.WriteLine("EXAMPLE: ZUNDRAL C:\\4DOS");
  console.WriteLine();
}

void WriteUsageWithHelpPointer(Console& console, const std::string& installed_shell_directory) {
  WriteUsage(console);
  if (!installed_shell_directory.empty()) console.WriteLine("Example: zundral " + ShellWord(installed_shell_directory));
  console.WriteLine("Try 'zundral --help' for more.");
}

namespace {

// True when the shell's command tail hands `directory` back whole as its
// /L: value: that value ends at a blank followed by "/".
bool TailCarriesShellDirectory(const std::string& directory) {
  const Result<ShellCommand, std::string> parsed =
      ParseCommandTail(BuildDescribeCommandTail(directory, "C:\\FILE", "d"));
  return parsed.ok() && parsed->shell_directory == directory;
}

std::string UncarriedShellDirectoryMessage(const std::string& directory) {
  const bool slash_after_blank = directory.find(" /") != std::string::npos || directory.find("\t/") != std::string::npos;
  if (slash_after_blank)
    return "4DOS cannot be given the shell directory " + directory + ": a blank followed by \"/\" ends its /L: switch";
  return "4DOS cannot be given the shell directory " + directory + " on its command line";
}

// The hint for a shell directory without the shell's files.
std::string MissingShellHint(const std::string& directory, bool has_program, bool has_exe,
                             const std::string& installed_shell_directory) {
  std::string missing;
  if (!has_program) missing = "4DOS.COM";
  if (!has_exe) missing += missing.empty() ? "4DOS*.EXE" : " and no 4DOS*.EXE";
  std::string hint = "zundral: no " + missing + " in " + directory;
  if (!installed_shell_directory.empty())
    hint += "; the stand-in that came with zundral is in " + installed_shell_directory;
  return hint;
}

std::string NotRunnableReason(Errno error) {
  switch (error.value) {
    case ENOEXEC: return "not a program for this system";
    case EACCES: return "not executable";
    default: return std::strerror(error.value);
  }
}

}  // namespace

Result<ShellLocation, RunStop> CheckShellArgument(Console& console, DosFiles& files, ProgramRunner& runner,
                                                  const std::optional<std::string>& given,
                                                  const std::string& installed_shell_directory) {
  std::optional<std::string> argument = GivenShellArgument(given);
  if (!argument) {
    WriteUsageWithHelpPointer(console, installed_shell_directory);
    console.RestoreNormalColour();
    return Fail(RunStop::Planned("no shell directory given"));
  }
  std::string directory = *argument;
  if (directory.back() == '\\') directory.pop_back();
  // Checked once here rather than failing for every described file.
  if (!TailCarriesShellDirectory(directory)) {
    const std::string message = UncarriedShellDirectoryMessage(directory);
    console.WriteLine(message);
    console.WriteLine();
    console.RestoreNormalColour();
    return Fail(RunStop::Planned(message));
  }
  const std::string program = ShellProgramPath(directory);

  const Result<std::string, DosError> host_program = files.HostPath(program);
  const bool has_exe = files.FileExists(directory + "\\4DOS*.EXE");
  if (!host_program.ok() || !has_exe) {
    const std::string message = "4DOS not present in path: " + directory;
    console.WriteLine(message);
    console.WriteLine();
    console.RestoreNormalColour();
    // A directory part that is no directory: the argument names a file.
    const bool is_file = !host_program.ok() && host_program.error() == DosError::kPathNotFound &&
                         files.HostPath(directory).ok();
    return Fail(RunStop::Planned(
        message, is_file ? "zundral: " + *argument + " is a file; give the directory that holds 4DOS.COM"
                         : MissingShellHint(directory, host_program.ok(), has_exe, installed_shell_directory)));
  }
  // Checked once here rather than failing for every described file.
  const Status<Errno> runnable = runner.CheckRunnable(host_program.value());
  if (runnable.ok()) return ShellLocation{directory, host_program.value()};
  std::string message = "4DOS.COM in " + directory + " cannot be run here (" + NotRunnableReason(runnable.error()) + ")";
  console.WriteLine(message);
  if (!installed_shell_directory.empty()) {
    const std::string hint = "Use the 4DOS stand-in in " + installed_shell_directory;
    console.WriteLine(hint);
    message += "; " + hint;
  }
  console.WriteLine();
  console.RestoreNormalColour();
  return Fail(RunStop::Planned(message));
}

}  // namespace zundral
