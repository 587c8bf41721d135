#include "walk/description_command.h"

#include <csignal>
#include <cstring>

#include "command_tail/command_tail.h"
#include "walk/listing_report.h"

namespace zundral {
namespace {

// Why a description was not recorded, or "" when the shell succeeded.
std::string FailureReason(const Result<ProgramEnd, Errno>& result, const std::string& program) {
  if (!result.ok()) return "cannot start " + program + " (" + std::strerror(result.error().value) + ")";
  const ProgramEnd& end = result.value();
  switch (end.kind) {
    case ProgramEnd::Kind::kExited:
      return end.value == 0 ? "" : "shell ended with exit code " + std::to_string(end.value);
    case ProgramEnd::Kind::kSignaled:
      return "shell ended by signal " + std::to_string(end.value) + " (" + strsignal(end.value) + ")";
  }
  return "";
}

}  // namespace

void RunDescriptionCommand(std::string_view shell_directory, WalkTools& tools, RunCounts& counts,
                           std::string_view file_path, std::string_view description) {
  const std::string tail = BuildDescribeCommandTail(shell_directory, file_path, description);
  // The report line must be out before the shell writes anything.
  tools.console.Flush();
  const Result<ProgramEnd, Errno> result = tools.shell.Run(tail);

  if (result.ok() && result->kind == ProgramEnd::Kind::kSignaled) {
    if (result->value == SIGINT) tools.stop_signal.Raise(SIGINT);  // the operator pressed Ctrl-C
    // A shell ended by the signal that stops the run is no failure of its own.
    if (tools.stop_signal.Pending() != 0) return;
  }
  const std::string reason = FailureReason(result, ShellProgramPath(shell_directory));
  if (reason.empty()) return;
  ++counts.descriptions_not_recorded;
  ReportDescriptionNotRecorded(tools.console, reason);
}

}  // namespace zundral
