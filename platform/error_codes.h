#pragma once

// Distinct types for the unrelated numeric codes of the program, so that an
// errno value can never be passed where a DOS error number is meant.

#include <cstdint>

namespace zundral {

// An errno value of the host.
struct Errno {
  int value = 0;
  friend bool operator==(Errno, Errno) = default;
};

// A DOS error number, as DOS and the BBS's own code report file errors.
enum class DosError : int16_t {
  kNone = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidDrive = 15,
  kShortRead = 100,       // a record read found fewer bytes than a record
  kFileNotOpen = 103,
  kGeneralFailure = 162,  // device error 150 + 12
  kNameTooLong = 206,     // a name or path longer than the host allows
};

// The DOS error number reported for an errno value.
DosError DosErrorFromErrno(Errno error);

// A process exit code.
struct ExitCode {
  int value = 0;
  friend bool operator==(ExitCode, ExitCode) = default;
};

}  // namespace zundral
