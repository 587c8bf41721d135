#include "driver/shell_argument.h"

#include <algorithm>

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

PhaseStatus CheckShellArgument(RunContext& run, const std::vector<std::string>& args) {
  std::optional<std::string> argument = FirstArgument(args);
  if (!argument) {
    WriteUsage(run.console);
    run.console.RestoreNormalColour();
    return Fail(RunStop::Planned("USAGE:   ZUNDRAL [Path to 4DOS files]"));
  }
  std::string directory = *argument;
  if (directory.back() == '\\') directory.pop_back();
  run.shell_directory = directory;

  if (run.dos.FileExists(directory + "\\4DOS.COM") && run.dos.FileExists(directory + "\\4DOS*.EXE")) return {};
  const std::string message = "4DOS not present in path: " + directory;
  run.console.WriteLine(message);
  run.console.WriteLine();
  run.console.RestoreNormalColour();
  return Fail(RunStop::Planned(message));
}

}  // namespace zundral
