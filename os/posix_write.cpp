/*
 * Repeats write until nothing is left, since one call may take only part; empty input succeeds
 * without a system call.
 */
#include "os/posix_write.h"

#include <unistd.h>

#include <cerrno>

namespace zundral {

Status<Errno> WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(Errno{errno});
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

}  // namespace zundral
