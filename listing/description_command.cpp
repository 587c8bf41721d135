/*
 * Runs the shell once to record one file's description and sorts the outcome into three cases.
 * Success is silent, a SIGINT death is passed on as a Ctrl-Break, and any other failure is counted
 * in the program state and printed in red.
 */
#include "listing/description_command.h"

#include <csignal>
#include <cstring>

#include "command_tail/command_tail.h"

namespace zundral {
namespace {

// Why a description was not recorded, or "" when the shell succeeded.
std::string FailureReason(const ExecResult& result, const std::string& EXECSTR) {
  // The meaning of value depends on kind: an errno value, an exit code or a signal number. An
  // empty result is the caller's sign of success.
  switch (result.kind) {
    case ExecResult::Kind::kNotStarted:
      return "cannot start " + EXECSTR + " (" + std::strerror(result.value) + ")";
    case ExecResult::Kind::kExited:
      return result.value == 0 ? "" : "shell ended with exit code " + std::to_string(result.value);
    case ExecResult::Kind::kSignaled:
      return "shell ended by signal " + std::to_string(result.value) + " (" + strsignal(result.value) + ")";
  }
  return "";
}

}  // namespace

void RunDescriptionCommand(Program& program, const std::string& FILEPATH, const std::string& FILENAME,
                           const std::string& DESC) {
  const std::string EXECSTR = ShellProgramPath(program.state.DOSPATH);
  const std::string PARAM = BuildDescribeCommandTail(program.state.DOSPATH, FILEPATH + FILENAME, DESC);
  // The report line must be out before the shell writes anything.
  program.console.Flush();
  program.dos.SWAPVECTORS();
  const ExecResult result = program.dos.EXEC(EXECSTR, PARAM);
  program.dos.SWAPVECTORS();

  // Tested before FailureReason, which would otherwise count the interrupt as a description not
  // recorded.
  if (result.kind == ExecResult::Kind::kSignaled && result.value == SIGINT) {
    program.ctrl_break.Raise();  // the operator pressed Ctrl-C
    return;
  }
  const std::string reason = FailureReason(result, EXECSTR);
  if (reason.empty()) return;
  ++program.state.descriptions_not_recorded;
  program.console.TEXTCOLOR(4);
  program.console.WriteLn("  Description not recorded: " + reason);
}

}  // namespace zundral
