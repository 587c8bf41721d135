#pragma once

#include <string>

#include "os/error_codes.h"

namespace zundral {

// The system's reason for an errno value, in strerror's words ("Permission
// denied"). A value that the C library of the host has no words for but
// that the layers above use (ELOOP on Windows) gets the words of Linux, so
// that a message reads the same on every host.
std::string ErrnoText(Errno error);

}  // namespace zundral
