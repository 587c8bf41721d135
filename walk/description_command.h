#pragma once

#include <optional>
#include <string>

#include "command_tail/command_tail.h"
#include "dos/dos_program.h"
#include "walk/description_step.h"

namespace zundral {

// Has the shell record the description of the file (download path and
// name) and waits for it. A shell that cannot start or fails is reported as
// not recorded, with its reason, and counted; a shell that SIGINT ended asks
// the run to stop, as the operator pressed Ctrl-C, and one ended by a signal
// while the run is asked to stop is no failure and reports no outcome.
class ShellDescription : public DescriptionStep {
 public:
  explicit ShellDescription(DosProgram& shell) : shell_(shell) {}
  void Describe(const WalkSettings& settings, WalkTools& tools, RunCounts& counts, const ReportedFile& file) override {
    Start(settings, tools, counts, file, {});
  }

  // How one start goes beyond the command line.
  struct StartOptions {
    // The shell is started with kQuietShellVariable set: it writes no line
    // of its own for a problem of the folder's DESCRIPT.ION, which the run
    // says once for the folder.
    bool quiet = false;
    // Why the run judged that the shell cannot record it (a refusal of the
    // folder's DESCRIPT.ION): the reason reported when the shell fails to
    // store it, in place of the shell's exit code.
    std::string_view known_refusal = {};
    // The other description the file's line holds: once recorded, the
    // outcome says it was replaced, and it is counted.
    std::optional<std::string> replaced;
    // A description judged first: a recorded one is reported and counted
    // as added or changed.
    DescriptionOutcome::Change change = DescriptionOutcome::Change::kUnknown;
    // What the run knows of the folder's DESCRIPT.ION for this start
    // (WriteDescriptIonHint), handed to the shell in kDescriptIonHintVariable;
    // empty: no hint.
    std::string hint;
  };
  // Starts the shell as Describe does; returns the outcome reported, or
  // nothing when none was (a stop).
  std::optional<DescriptionOutcome> Start(const WalkSettings& settings, WalkTools& tools, RunCounts& counts,
                                          const ReportedFile& file, const StartOptions& options);

 private:
  DosProgram& shell_;
};

// The stand-in's exit code for a DESCRIPT.ION it could not read, write or
// delete (a problem of the folder).
inline constexpr int kShellStoreFailed = 3;

}  // namespace zundral
