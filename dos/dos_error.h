#pragma once

#include <cstdint>

#include "os/error_codes.h"

namespace zundral {

// A DOS error number, as DOS reports file errors.
enum class DosError : int16_t {
  kNone = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidDrive = 15,
  kShortRead = 100,       // a record read found fewer bytes than a record
  kGeneralFailure = 162,  // device error 150 + 12
  kNameTooLong = 206,     // a name or path longer than the host allows
};

// The DOS error number reported for an errno value.
DosError DosErrorFromErrno(Errno error);

}  // namespace zundral
