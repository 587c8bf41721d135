/*
 * Implements the host file system on POSIX calls. OpenForReading hands an open descriptor to a
 * PosixFile, which owns it from then on and closes it in Close or else in its destructor. Failures
 * are returned as errno values, except in Stat, which answers with a kind.
 */
#include "platform/posix_host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zundral {
namespace {

class PosixFile : public HostFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  int Size(int64_t& size) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return errno;
    size = st.st_size;
    return 0;
  }

  // Reads at an explicit offset, so the descriptor's own position plays no part. pread may return
  // less than asked, hence the loop: at offset 90 of a 100-byte file, a 20-byte buffer ends with
  // got = 10 and success.
  int ReadAt(int64_t pos, std::span<uint8_t> buffer, size_t& got) override {
    got = 0;
    while (got < buffer.size()) {
      ssize_t n = ::pread(fd_, buffer.data() + got, buffer.size() - got, static_cast<off_t>(pos) + static_cast<off_t>(got));
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return 0;
  }

  int Close() override {
    int fd = fd_;
    // Forgotten before closing, so the destructor does not close the number again after it may
    // have been reused.
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace

namespace {
// A name with a NUL byte cannot name a host file; the C calls would see
// only the part before it.
bool Unnameable(const std::string& path) { return path.find('\0') != std::string::npos; }
}  // namespace

EntryKind PosixHostFileSystem::Stat(const std::string& path) {
  if (Unnameable(path)) return EntryKind::kNone;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return EntryKind::kNone;
  // lstat shows that the link itself exists; stat then replaces st with the target's data, so a
  // link to a directory counts as a directory.
  if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return EntryKind::kOther;  // dangling link
  if (S_ISDIR(st.st_mode)) return EntryKind::kDirectory;
  if (S_ISREG(st.st_mode)) return EntryKind::kFile;
  return EntryKind::kOther;
}

int PosixHostFileSystem::ListDirectory(const std::string& path, std::vector<std::string>& names) {
  if (Unnameable(path)) return ENOENT;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return errno;
  // readdir returns null both at the end and on error; only errno tells them apart, so it starts
  // at 0.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
  }
  // Saved before closedir, which may change errno.
  int error = errno;
  ::closedir(dir);
  return error;
}

std::unique_ptr<HostFile> PosixHostFileSystem::OpenForReading(const std::string& path, int& error) {
  if (Unnameable(path)) {
    error = ENOENT;
    return nullptr;
  }
  // O_CLOEXEC keeps the descriptor out of programs started later.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  // A directory opens on Linux but is no file to read.
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = EISDIR;
    return nullptr;
  }
  error = 0;
  return std::make_unique<PosixFile>(fd);
}

}  // namespace zundral
