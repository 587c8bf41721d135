#pragma once

#include "os/program_runner.h"

namespace zundral {

// vfork and execve, then waitpid. The child starts with the stop signals
// at their default actions and the caller's signal mask; a stop signal that
// reaches this process while the child runs is passed on to the child
// (see posix_signals.h).
class PosixProgramRunner : public ProgramRunner {
 public:
  Result<ProgramEnd, Errno> Run(const std::string& host_program, const std::string& argument,
                                const EnvironmentBlock& environment) override;
  // Executable by this process, and a script ("#!") or an ELF program of
  // the same class, byte order and machine as this program.
  Status<Errno> CheckRunnable(const std::string& host_program) override;
};

}  // namespace zundral
