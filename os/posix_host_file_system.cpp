/*
 * Answers questions about host paths with POSIX calls and opens regular files for reading at given
 * positions. A name with a NUL is turned away before any call sees it. Methods that return a
 * Result pass on the errno value of a failed call; the others fold a failure into their plain
 * answer, such as no entry or false. An opened file owns its descriptor and closes it when
 * destroyed.
 */
#include "os/posix_host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "os/host_path.h"
#include "os/posix_file_facts.h"

namespace zundral {
namespace {

Failure<Errno> LastError() { return Fail(Errno{errno}); }

class PosixFile : public HostFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }

  Result<int64_t, Errno> Size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return LastError();
    return static_cast<int64_t>(st.st_size);
  }

  // Reads on until the buffer is full or the file ends, so a short count means the end: 4 bytes
  // asked at position 8 of a 10-byte file give 2. pread takes its own position, so reads do not
  // depend on each other's order.
  Result<size_t, Errno> ReadAt(int64_t pos, std::span<uint8_t> buffer) override {
    size_t got = 0;
    while (got < buffer.size()) {
      ssize_t n =
          ::pread(fd_, buffer.data() + got, buffer.size() - got, static_cast<off_t>(pos) + static_cast<off_t>(got));
      if (n < 0) {
        if (errno == EINTR) continue;
        return LastError();
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return got;
  }

 private:
  int fd_;
};

// A name with a NUL byte cannot name a host file; the C calls would see
// only the part before it.
bool Unnameable(const std::string& path) { return path.find('\0') != std::string::npos; }

}  // namespace

EntryKind PosixHostFileSystem::Stat(const std::string& path) {
  if (Unnameable(path)) return EntryKind::kNone;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return EntryKind::kNone;
  // lstat comes first so that a link without a target still counts as an entry. For a good link,
  // stat overwrites `st`, and the kind below is the target's.
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return EntryKind::kOther;  // dangling link
  if (S_ISDIR(st.st_mode)) return EntryKind::kDirectory;
  if (S_ISREG(st.st_mode)) return EntryKind::kFile;
  return EntryKind::kOther;
}

std::optional<FoundFacts> PosixHostFileSystem::FindFacts(const std::string& path) {
  if (Unnameable(path)) return std::nullopt;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  // These are the facts of a link itself, not of its target, and the name is spelled as the caller
  // gave it.
  return FoundFacts{SplitHostPath(path).name, FileFactsOf(st)};
}

bool PosixHostFileSystem::OnReadOnlyFileSystem(const std::string& path) {
  if (Unnameable(path)) return false;
  struct statvfs file_system {};
  return ::statvfs(path.empty() ? "." : path.c_str(), &file_system) == 0 && (file_system.f_flag & ST_RDONLY) != 0;
}

Result<std::vector<std::string>, Errno> PosixHostFileSystem::ListDirectory(const std::string& path) {
  if (Unnameable(path)) return Fail(Errno{ENOENT});
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return LastError();
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error; only errno tells them apart, so it must
  // start at 0.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
  }
  // Kept before closedir, which may change errno.
  const int error = errno;
  ::closedir(dir);
  if (error != 0) return Fail(Errno{error});
  return names;
}

Result<std::unique_ptr<HostFile>, Errno> PosixHostFileSystem::OpenForReading(const std::string& path) {
  if (Unnameable(path)) return Fail(Errno{ENOENT});
  // O_NONBLOCK keeps the open of a FIFO without a writer from waiting for
  // one; a regular file ignores the flag, so it stays set for the reads.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return LastError();
  struct stat st {};
  Errno refused{};
  // Asks the open descriptor rather than the path, so the file that is checked is the one that
  // will be read, even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    refused = Errno{errno};
  } else if (S_ISDIR(st.st_mode)) {
    refused = Errno{EISDIR};  // opens on Linux, but is no file to read
  } else if (!S_ISREG(st.st_mode)) {
    refused = kNotARegularFile;
  }
  if (refused.value != 0) {
    ::close(fd);
    return Fail(refused);
  }
  return std::unique_ptr<HostFile>(std::make_unique<PosixFile>(fd));
}

Result<std::string, Errno> PosixHostFileSystem::CurrentDirectory() {
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return LastError();
  return std::string(buffer);
}

Result<std::string, Errno> PosixHostFileSystem::CanonicalPath(const std::string& path) {
  if (Unnameable(path)) return Fail(Errno{ENOENT});
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return LastError();
  std::string result(resolved);
  // Given a null buffer, realpath allocates the result with malloc, so it is freed here once
  // copied.
  std::free(resolved);
  return result;
}

}  // namespace zundral
