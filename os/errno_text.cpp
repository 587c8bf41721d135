/*
 * Turns errno values into message text, with fixed words for ELOOP.
 */
#include "os/errno_text.h"

#include <cerrno>
#include <cstring>

namespace zundral {

// Returns a copy, since a later strerror call may overwrite its buffer.
std::string ErrnoText(Errno error) {
  if (error.value == ELOOP) return "Too many levels of symbolic links";
  return std::strerror(error.value);
}

}  // namespace zundral
