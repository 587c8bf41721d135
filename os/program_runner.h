#pragma once

#include <string>

#include "os/environment.h"
#include "os/error_codes.h"
#include "os/result.h"

namespace zundral {

// How a started program ended.
struct ProgramEnd {
  enum class Kind { kExited, kSignaled };
  Kind kind = Kind::kExited;
  int value = 0;  // the exit code, or the signal that ended it

  static ProgramEnd Exited(int code) { return {Kind::kExited, code}; }
  static ProgramEnd Signaled(int signal) { return {Kind::kSignaled, signal}; }
};

// Starts host programs and waits for them.
class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  // Runs host_program (no PATH search) with argv = [host_program, argument]
  // and the given environment, and waits for it to end. While it runs the
  // child has the interrupt keys; the caller's own handling is back when
  // Run returns. Fails with the errno value when the program cannot start.
  virtual Result<ProgramEnd, Errno> Run(const std::string& host_program, const std::string& argument,
                                        const EnvironmentBlock& environment) = 0;
  // Whether this system can start the program, found without starting it:
  // EACCES when it may not be executed, ENOEXEC when it is no program that
  // this system runs (such as a DOS program).
  virtual Status<Errno> CheckRunnable(const std::string& host_program) = 0;
};

}  // namespace zundral
