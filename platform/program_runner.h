#pragma once

#include <string>

namespace zundral {

// What became of a started program.
struct ExecResult {
  enum class Kind { kNotStarted, kExited, kSignaled };
  Kind kind = Kind::kNotStarted;
  int value = 0;  // errno when not started, the exit code, or the signal
};

// Starts host programs and waits for them.
class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Runs host_program (no PATH search) with argv = [host_program, argument]
  // and the caller's environment, and waits for it to end.
  virtual ExecResult Run(const std::string& host_program, const std::string& argument) = 0;
  // Gives the interrupt hooks to the child for the time it runs (the parent
  // ignores SIGINT and SIGQUIT), and takes them back on the second call.
  virtual void SwapInterruptHooks() = 0;
};

}  // namespace zundral
