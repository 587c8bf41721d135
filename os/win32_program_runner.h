#pragma once

#include "os/program_runner.h"

namespace zundral {

// CreateProcessW, then a wait for the process. The command line is the
// program's path in double quotes, a blank and the argument as it is,
// byte for byte (see WideFromTailBytes): no quoting is added, so the
// program reads the same tail from GetCommandLineW. The environment is
// the given block, passed explicitly. The child shares this console, so
// Ctrl-C and Ctrl-Break reach it as they reach this process; a child that
// they ended (STATUS_CONTROL_C_EXIT) is reported as ended by SIGINT.
class Win32ProgramRunner : public ProgramRunner {
 public:
  Result<ProgramEnd, Errno> Run(const std::string& host_program, const std::string& argument,
                                const EnvironmentBlock& environment) override;
  // A Windows program (PE image) for the same machine as this program:
  // EACCES when the file cannot be read, ENOEXEC for anything else, such as
  // a DOS program.
  Status<Errno> CheckRunnable(const std::string& host_program) override;
};

// The UTF-16 environment block for CreateProcessW: the entries sorted by
// name regardless of case, as Windows keeps them, each closed by a NUL,
// and one more NUL at the end. Entries holding a NUL byte are left out.
std::wstring EnvironmentBlockForCreateProcess(const EnvironmentBlock& environment);

// The command line of Run: "\"program\" argument".
std::wstring CommandLineForCreateProcess(const std::string& host_program, const std::string& argument);

}  // namespace zundral
