#pragma once

#include <string>
#include <string_view>

#include "os/host_platform.h"

namespace zundral {

// `word` as the user's shell reads it back as one word: as it is when it
// holds only letters, digits and + , - . / : @ \ _; else in single quotes
// for a POSIX shell (a ' inside written as '\'') or in double quotes for
// the Windows command line.
std::string ShellWord(std::string_view word, bool windows = kHostHasDriveLetters);

}  // namespace zundral
