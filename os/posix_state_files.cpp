/*
 * Replaces a file as a whole: the bytes go to a temporary beside it, which is then renamed over
 * the path, so a reader finds the old content or the new, never a part.
 */
#include "os/posix_state_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/posix_write.h"

namespace zundral {
namespace {

// Makes every directory of `directory` that is missing.
Status<Errno> MakeDirectories(const std::string& directory) {
  // Starting at 1 passes over a root's "/": "/srv/x" makes "/srv" at 4 and "/srv/x" at 6.
  for (size_t end = 1; end <= directory.size(); ++end) {
    if (end != directory.size() && directory[end] != '/') continue;
    const std::string prefix = directory.substr(0, end);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return Fail(Errno{errno});
  }
  return {};
}

}  // namespace

Status<Errno> PosixStateFiles::ReplaceWhole(const std::string& path, std::string_view bytes) {
  const HostPathParts parts = SplitHostPath(path, HostPathRules::kPosix);
  if (!parts.directory.empty())
    if (Status<Errno> made = MakeDirectories(parts.directory); !made.ok()) return made;
  const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(Errno{errno});
  Status<Errno> written = WriteAll(fd, bytes);
  // Flushed before the rename, so that the name does not come to stand for bytes not yet on disk.
  // The first error is the one kept.
  if (written.ok() && ::fsync(fd) != 0) written = Fail(Errno{errno});
  if (::close(fd) != 0 && written.ok()) written = Fail(Errno{errno});
  if (written.ok() && ::rename(temporary.c_str(), path.c_str()) != 0) written = Fail(Errno{errno});
  if (!written.ok()) ::unlink(temporary.c_str());
  return written;
}

}  // namespace zundral
