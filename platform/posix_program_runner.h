#pragma once

#include <csignal>

#include "platform/program_runner.h"

namespace zundral {

// posix_spawn and waitpid. The child starts with SIGINT and SIGQUIT at
// their defaults even while the parent ignores them.
class PosixProgramRunner : public ProgramRunner {
 public:
  ExecResult Run(const std::string& host_program, const std::string& argument) override;
  void SwapInterruptHooks() override;

 private:
  bool swapped_ = false;
  struct sigaction saved_int_ {};
  struct sigaction saved_quit_ {};
};

}  // namespace zundral
