#include "driver/shell_argument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "command_tail/command_tail.h"

namespace zundral {

std::optional<std::string> FirstArgument(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  const std::string& first = args.front();
  const bool blank = std::all_of(first.begin(), first.end(),
                                 [](char c) { return static_cast<unsigned char>(c) <= ' '; });
  if (blank) return std::nullopt;
  return first;
}

void WriteUsage(Console& console) {
  console.WriteLine("USAGE:   ZUNDRAL [Path to 4DOS files]");
  console.WriteLine();
  console.WriteLine("EXAMPLE: ZUNDRAL C:\\4DOS");
  console.WriteLine();
}

namespace {

std::string NotRunnableReason(Errno error) {
  switch (error.value) {
    case ENOEXEC: return "not a program for this system";
    case EACCES: return "not executable";
    default: return std::strerror(error.value);
  }
}

}  // namespace

Result<ShellLocation, RunStop> CheckShellArgument(Console& console, DosFiles& files, ProgramRunner& runner,
                                                  const std::vector<std::string>& args,
                                                  const std::string& installed_shell_directory) {
  std::optional<std::string> argument = FirstArgument(args);
  if (!argument) {
    WriteUsage(console);
    console.RestoreNormalColour();
    return Fail(RunStop::Planned("USAGE:   ZUNDRAL [Path to 4DOS files]"));
  }
  std::string directory = *argument;
  if (directory.back() == '\\') directory.pop_back();
  const std::string program = ShellProgramPath(directory);

  const Result<std::string, DosError> host_program = files.HostPath(program);
  if (!host_program.ok() || !files.FileExists(directory + "\\4DOS*.EXE")) {
    const std::string message = "4DOS not present in path: " + directory;
    console.WriteLine(message);
    console.WriteLine();
    console.RestoreNormalColour();
    return Fail(RunStop::Planned(message));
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
