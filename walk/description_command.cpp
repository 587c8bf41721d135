#include "walk/description_command.h"

#include <csignal>
#include <string>
#include <vector>

#include "command_tail/command_tail.h"
#include "descript_ion/descript_ion_hint.h"
#include "os/stop_signal.h"
#include "os/errno_text.h"

namespace zundral {
namespace {

// Why a description was not recorded, or "" when the shell succeeded.
std::string FailureReason(const Result<ProgramEnd, Errno>& result, const std::string& program) {
  if (!result.ok()) return "cannot start " + program + " (" + ErrnoText(result.error()) + ")";
  const ProgramEnd& end = result.value();
  switch (end.kind) {
    case ProgramEnd::Kind::kExited:
      return end.value == 0 ? "" : "shell ended with exit code " + std::to_string(end.value);
    case ProgramEnd::Kind::kSignaled:
      return "shell ended by signal " + std::to_string(end.value) + " (" + SignalDescription(end.value) + ")";
  }
  return "";
}

}  // namespace

std::optional<DescriptionOutcome> ShellDescription::Start(const WalkSettings& settings, WalkTools& tools,
                                                          RunCounts& counts, const ReportedFile& file,
                                                          const StartOptions& options) {
  const std::string tail = BuildDescribeCommandTail(settings.shell_directory, file.dos_path, file.description);
  // The report line must be out before the shell writes anything.
  tools.report.Flush();
  std::vector<std::string> variables;
  if (options.quiet) variables.push_back(std::string(kQuietShellVariable) + "=1");
  if (!options.hint.empty()) variables.push_back(std::string(kDescriptIonHintVariable) + "=" + options.hint);
  const Result<ProgramEnd, Errno> result = shell_.Run(tail, variables);

  if (result.ok() && result->kind == ProgramEnd::Kind::kSignaled) {
    if (result->value == SIGINT) tools.stop_signal.Raise(SIGINT);  // the operator pressed Ctrl-C
    // A shell ended by the signal that stops the run is no failure of its own.
    if (tools.stop_signal.Pending() != 0) return std::nullopt;
  }
  DescriptionOutcome outcome;
  outcome.reason = FailureReason(result, ShellProgramPath(settings.shell_directory));
  if (!outcome.reason.empty()) {
    ++counts.descriptions_not_recorded;
    outcome.kind = DescriptionOutcome::Kind::kNotRecorded;
    if (result.ok() && result->kind == ProgramEnd::Kind::kExited) outcome.shell_exit_code = result->value;
    // The quiet shell said nothing of the folder's problem: the run names it.
    if (!options.known_refusal.empty() && outcome.shell_exit_code == kShellStoreFailed)
      outcome.reason = options.known_refusal;
  } else {
    outcome.change = options.change;
    if (options.change == DescriptionOutcome::Change::kAdded) ++counts.descriptions_added;
    if (options.change == DescriptionOutcome::Change::kChanged) ++counts.descriptions_changed;
    if (options.replaced) {
      ++counts.descriptions_replaced;
      outcome.previous = options.replaced;
    }
  }
  tools.report.Description(outcome);
  return outcome;
}

}  // namespace zundral
