#pragma once

#include <span>
#include <string>
#include <string_view>

#include "os/environment.h"
#include "os/program_runner.h"
#include "os/result.h"

namespace zundral {

// A program found once on the host and started many times with a DOS
// command line, each time with the same environment.
class DosProgram {
 public:
  DosProgram(ProgramRunner& runner, std::string host_path, EnvironmentBlock environment)
      : runner_(runner), host_path_(std::move(host_path)), environment_(std::move(environment)) {}

  // Starts the program with the command line as its one argument and waits
  // for it; a NUL byte, which no argument can hold, goes as a blank.
  // `variables` are entries NAME=value that the program's environment
  // holds for this start only, each in place of any of its name.
  Result<ProgramEnd, Errno> Run(std::string_view command_line, std::span<const std::string> variables = {});

 private:
  ProgramRunner& runner_;
  std::string host_path_;
  EnvironmentBlock environment_;
};

}  // namespace zundral
