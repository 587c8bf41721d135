#pragma once

// Distinct types for the unrelated numeric codes of the program, so that an
// errno value can never be passed where another number is meant.

namespace zundral {

// An errno value of the host.
struct Errno {
  int value = 0;
  friend bool operator==(Errno, Errno) = default;
};

// A process exit code.
struct ExitCode {
  int value = 0;
  friend bool operator==(ExitCode, ExitCode) = default;
};

}  // namespace zundral
