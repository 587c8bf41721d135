#pragma once

#include <string_view>

#include "os/error_codes.h"
#include "os/result.h"

namespace zundral {

// Writes all of the bytes to the descriptor, going on after a signal
// interrupts a write; fails with the errno value of the first failed write.
Status<Errno> WriteAll(int fd, std::string_view bytes);

}  // namespace zundral
