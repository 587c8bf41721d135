#pragma once

#include <string>

#include "dos/dos_files.h"
#include "os/result.h"

namespace zundral {

enum class StatusFileError {
  kMissing,     // no STATUS.DAT in the current directory
  kUnreadable,  // it cannot be opened or read as one whole record
};

// Reads STATUS.DAT in the current directory and returns the BBS data-files
// directory it names, ending in a backslash.
Result<std::string, StatusFileError> ReadDataFilesDirectory(DosFiles& files);

}  // namespace zundral
