#include "shell/posix_directory_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace zundral {
namespace {

constexpr const char* kDescriptIonName = "DESCRIPT.ION";

bool SameNameIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 'a' + 'A') : *a;
    char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 'a' + 'A') : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

int ReadAll(int fd, std::string& content) {
  content.clear();
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) content.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    content.append(buffer, static_cast<size_t>(n));
  }
}

class PosixLockedDirectory : public LockedDirectory {
 public:
  PosixLockedDirectory(int directory_fd, std::string directory)
      : fd_(directory_fd), directory_(std::move(directory)) {}
  ~PosixLockedDirectory() override { ::close(fd_); }  // ends the lock

  Result<std::optional<std::string>, StoreError> Read() override {
    Status<StoreError> status = FindName();
    if (!status.ok()) return Fail(status.error());
    if (name_.empty()) return std::optional<std::string>();
    int fd = ::openat(fd_, name_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(ErrorAt(errno, name_));
    std::string content;
    int error = ReadAll(fd, content);
    ::close(fd);
    if (error != 0) return Fail(ErrorAt(error, name_));
    return std::optional<std::string>(std::move(content));
  }

  Status<StoreError> Replace(std::string_view content) override {
    Status<StoreError> status = FindName();
    if (!status.ok()) return status;
    const std::string target = name_.empty() ? kDescriptIonName : name_;

    struct stat old {};
    const bool exists = ::fstatat(fd_, target.c_str(), &old, 0) == 0;
    ::unlinkat(fd_, kDescriptIonTemporaryName, 0);
    int fd = ::openat(fd_, kDescriptIonTemporaryName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      exists ? 0600 : 0666);
    if (fd < 0) return Fail(ErrorAt(errno, target));
    int error = 0;
    if (exists) {
      // Owner and group as far as this process may set them; the mode after
      // them, since a change of owner clears set-id bits.
      if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // not permitted: the new file keeps this process's owner and group
      }
      if (::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
    }
    if (error == 0) error = WriteAll(fd, content);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::renameat(fd_, kDescriptIonTemporaryName, fd_, target.c_str()) != 0) error = errno;
    if (error != 0) {
      ::unlinkat(fd_, kDescriptIonTemporaryName, 0);
      return Fail(ErrorAt(error, target));
    }
    name_ = target;
    return {};
  }

  Status<StoreError> Remove() override {
    Status<StoreError> status = FindName();
    if (!status.ok() || name_.empty()) return status;
    if (::unlinkat(fd_, name_.c_str(), 0) != 0 && errno != ENOENT) return Fail(ErrorAt(errno, name_));
    name_.clear();
    searched_ = false;
    return {};
  }

 private:
  // Sets name_ to the directory's DESCRIPT.ION in whatever case it stands,
  // or leaves it empty: the exact name first, otherwise the first match in
  // byte order.
  Status<StoreError> FindName() {
    if (searched_) return {};
    struct stat st {};
    if (::fstatat(fd_, kDescriptIonName, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      name_ = kDescriptIonName;
      searched_ = true;
      return {};
    }
    if (errno != ENOENT) return Fail(ErrorAt(errno, kDescriptIonName));
    int list_fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list_fd < 0) return Fail(ErrorAt(errno, ""));
    DIR* dir = ::fdopendir(list_fd);
    if (dir == nullptr) {
      int error = errno;
      ::close(list_fd);
      return Fail(ErrorAt(error, ""));
    }
    std::optional<std::string> best;
    errno = 0;
    while (struct dirent* entry = ::readdir(dir)) {
      if (SameNameIgnoringCase(entry->d_name, kDescriptIonName) && (!best || *best > entry->d_name))
        best = entry->d_name;
    }
    int error = errno;
    ::closedir(dir);
    if (error != 0) return Fail(ErrorAt(error, ""));
    name_ = best.value_or("");
    searched_ = true;
    return {};
  }

  StoreError ErrorAt(int error, const std::string& name) const {
    StoreError failure{Errno{error}, {}};
    if (name.empty()) failure.path = directory_;
    else if (directory_.empty()) failure.path = name;
    else failure.path = directory_.back() == '/' ? directory_ + name : directory_ + "/" + name;
    return failure;
  }

  int fd_;
  std::string directory_;
  std::string name_;  // the file's name as found; empty when there is none
  bool searched_ = false;
};

}  // namespace

Result<std::unique_ptr<LockedDirectory>, StoreError> PosixDirectoryStore::Lock(const std::string& directory) {
  int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(StoreError{Errno{errno}, directory});
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    int error = errno;
    ::close(fd);
    return Fail(StoreError{Errno{error}, directory});
  }
  // Only the lock holder writes the temporary file, so one that exists now
  // was left by an update that was killed.
  ::unlinkat(fd, kDescriptIonTemporaryName, 0);
  return std::unique_ptr<LockedDirectory>(std::make_unique<PosixLockedDirectory>(fd, directory));
}

}  // namespace zundral
