#include "shell/posix_directory_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string>

#include "os/ascii_case.h"
#include "os/posix_write.h"

namespace zundral {
namespace {

constexpr const char* kDescriptIonName = "DESCRIPT.ION";
constexpr std::string_view kTemporaryPrefix = ".DESCRIPT.ION.";
constexpr std::string_view kTemporarySuffix = ".zundral-new";
constexpr unsigned kTemporaryAttempts = 16;

// Reads a regular file of about `size` bytes to its end.
int ReadAll(int fd, off_t size, std::string& content) {
  content.resize(static_cast<size_t>(size) + 1);
  size_t total = 0;
  for (;;) {
    if (total == content.size()) content.resize(content.size() + 65536);
    ssize_t n = ::read(fd, content.data() + total, content.size() - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  content.resize(total);
  return 0;
}

// Why a file of this mode is no DESCRIPT.ION, or nullptr for a regular file.
const char* NotRegularFile(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISLNK(mode)) return "a symbolic link, not a regular file";
  if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
  if (S_ISCHR(mode)) return "a character device, not a regular file";
  if (S_ISBLK(mode)) return "a block device, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  if (S_ISDIR(mode)) return "a directory, not a regular file";
  return "not a regular file";
}

constexpr const char* kReadOnly = "read-only (no write permission bit)";

class PosixLockedDirectory : public LockedDirectory {
 public:
  PosixLockedDirectory(int directory_fd, std::string directory)
      : fd_(directory_fd), directory_(std::move(directory)) {}
  ~PosixLockedDirectory() override {
    CloseFile();
    ::close(fd_);  // ends the lock
  }

  // The file is mapped rather than copied: a fresh buffer of its size costs
  // a page fault per page and a copy, and the common update reads it only.
  Result<std::optional<std::string_view>, StoreError> Read() override {
    Status<StoreError> status = OpenFile();
    if (!status.ok()) return Fail(status.error());
    if (file_fd_ < 0) return std::optional<std::string_view>();
    const size_t size = static_cast<size_t>(file_stat_.st_size);
    if (size > 0) {
      void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file_fd_, 0);
      if (mapped != MAP_FAILED) {
        mapping_ = mapped;
        mapping_size_ = size;
        file_size_ = static_cast<off_t>(size);
        return std::optional<std::string_view>(std::string_view(static_cast<const char*>(mapped), size));
      }
    }
    if (int error = ReadAll(file_fd_, file_stat_.st_size, copy_); error != 0) return Fail(ErrorAt(error, name_));
    file_size_ = static_cast<off_t>(copy_.size());
    return std::optional<std::string_view>(copy_);
  }

  bool CanAppend() const override { return file_fd_ >= 0 && writable_; }

  Status<StoreError> Append(std::string_view bytes) override {
    if (!CanAppend()) return Fail(ErrorAt(EBADF, name_));
    ssize_t written;
    do {
      written = ::pwrite(file_fd_, bytes.data(), bytes.size(), file_size_);
    } while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(bytes.size())) {
      const int error = written < 0 ? errno : ENOSPC;
      // Whatever part was written goes again: the file holds its old bytes.
      while (::ftruncate(file_fd_, file_size_) != 0 && errno == EINTR) {
      }
      return Fail(ErrorAt(error, name_));
    }
    file_size_ += written;
    return {};
  }

  Status<StoreError> Replace(std::string_view content) override {
    Status<StoreError> status = OpenFile();
    if (!status.ok()) return status;
    const std::string target = name_.empty() ? kDescriptIonName : name_;
    const bool exists = file_fd_ >= 0;
    RemoveOwnTemporaryFiles();

    int error = 0;
    int temporary = CreateTemporary(exists ? 0600 : 0666, error);
    if (temporary < 0) return Fail(ErrorAt(error, target));
    if (exists) {
      // Owner and group as far as this process may set them; the mode after
      // them, since a change of owner clears set-id bits.
      if (::fchown(temporary, file_stat_.st_uid, file_stat_.st_gid) != 0 &&
          ::fchown(temporary, static_cast<uid_t>(-1), file_stat_.st_gid) != 0) {
        // not permitted: the new file keeps this process's owner and group
      }
      if (::fchmod(temporary, file_stat_.st_mode & 07777) != 0) error = errno;
    }
    if (error == 0) {
      if (Status<Errno> written = WriteAll(temporary, content); !written.ok()) error = written.error().value;
    }
    if (error == 0 && ::fsync(temporary) != 0) error = errno;
    std::string temporary_name;
    if (error == 0) error = NameTemporary(temporary, temporary_name);
    ::close(temporary);
    if (error == 0 && ::renameat(fd_, temporary_name.c_str(), fd_, target.c_str()) != 0) error = errno;
    if (error != 0) {
      if (!temporary_name.empty()) ::unlinkat(fd_, temporary_name.c_str(), 0);
      return Fail(ErrorAt(error, target));
    }
    CloseFile();
    name_ = target;
    return {};
  }

  Status<StoreError> Remove() override {
    Status<StoreError> status = OpenFile();
    if (!status.ok() || name_.empty()) return status;
    if (::unlinkat(fd_, name_.c_str(), 0) != 0 && errno != ENOENT) return Fail(ErrorAt(errno, name_));
    CloseFile();
    name_.clear();
    searched_ = false;
    return {};
  }

 private:
  void CloseFile() {
    if (mapping_ != nullptr) ::munmap(mapping_, mapping_size_);
    mapping_ = nullptr;
    copy_.clear();
    if (file_fd_ >= 0) ::close(file_fd_);
    file_fd_ = -1;
    writable_ = false;
  }

  // Finds the file and opens it (file_fd_ stays -1 when there is none),
  // refusing what is not a regular file with a write permission bit. The
  // type is looked at before the open, so that no FIFO or device is ever
  // opened, and again on the open file, so that nothing swapped in between
  // is used.
  Status<StoreError> OpenFile() {
    CloseFile();
    struct stat st {};
    Status<StoreError> status = FindName(st);
    if (!status.ok() || name_.empty()) return status;
    if (const char* refusal = NotRegularFile(st.st_mode)) return Fail(Refusal(refusal));
    if ((st.st_mode & 0222) == 0) return Fail(Refusal(kReadOnly));
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    writable_ = true;
    int fd = ::openat(fd_, name_.c_str(), O_RDWR | kFlags);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
      // Readable only: a change goes through Replace, which may still work.
      writable_ = false;
      fd = ::openat(fd_, name_.c_str(), O_RDONLY | kFlags);
    }
    if (fd < 0) {
      writable_ = false;
      if (errno == ELOOP) return Fail(Refusal(NotRegularFile(S_IFLNK)));
      return Fail(ErrorAt(errno, name_));
    }
    file_fd_ = fd;
    if (::fstat(fd, &file_stat_) != 0) {
      const int error = errno;
      CloseFile();
      return Fail(ErrorAt(error, name_));
    }
    const char* refusal = NotRegularFile(file_stat_.st_mode);
    if (refusal == nullptr && (file_stat_.st_mode & 0222) == 0) refusal = kReadOnly;
    if (refusal != nullptr) {
      CloseFile();
      return Fail(Refusal(refusal));
    }
    return {};
  }

  // Sets name_ to the directory's DESCRIPT.ION in whatever case it stands,
  // or leaves it empty, and `st` to what stands there (not followed): the
  // exact name first, otherwise the first match in byte order.
  Status<StoreError> FindName(struct stat& st) {
    if (!searched_) {
      if (::fstatat(fd_, kDescriptIonName, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        name_ = kDescriptIonName;
        searched_ = true;
        return {};
      }
      if (errno != ENOENT) return Fail(ErrorAt(errno, kDescriptIonName));
      std::optional<std::string> best;
      Status<StoreError> listed = ForEachName([&](const char* name) {
        if (SameIgnoringAsciiCase(name, kDescriptIonName) && (!best || *best > name)) best = name;
      });
      if (!listed.ok()) return listed;
      name_ = best.value_or("");
      searched_ = true;
    }
    if (name_.empty()) return {};
    if (::fstatat(fd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return Fail(ErrorAt(errno, name_));
      name_.clear();  // gone since it was found
    }
    return {};
  }

  template <typename Visit>
  Status<StoreError> ForEachName(Visit visit) {
    int list_fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list_fd < 0) return Fail(ErrorAt(errno, ""));
    DIR* dir = ::fdopendir(list_fd);
    if (dir == nullptr) {
      int error = errno;
      ::close(list_fd);
      return Fail(ErrorAt(error, ""));
    }
    errno = 0;
    while (struct dirent* entry = ::readdir(dir)) visit(entry->d_name);
    int error = errno;
    ::closedir(dir);
    if (error != 0) return Fail(ErrorAt(error, ""));
    return {};
  }

  // Removes temporary files that a killed update of this store left: only
  // regular files of this process's user whose name carries their own inode
  // number. Only the lock holder names temporary files, so none is in use.
  void RemoveOwnTemporaryFiles() {
    Status<StoreError> listed = ForEachName([&](const char* name) {
      unsigned long long inode = 0;
      if (!IsOwnTemporaryName(name, inode)) return;
      struct stat st {};
      if (::fstatat(fd_, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
      if (S_ISREG(st.st_mode) && st.st_ino == inode && st.st_nlink == 1 && st.st_uid == ::geteuid())
        ::unlinkat(fd_, name, 0);
    });
    (void)listed;  // a directory that cannot be listed keeps its leftovers
  }

  // A new file in the directory that no name reaches yet, or a new name made
  // for it alone where the file system cannot create unnamed files.
  int CreateTemporary(mode_t mode, int& error) {
#ifdef O_TMPFILE
    int fd = ::openat(fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error = errno;
      return -1;
    }
#endif
    // Fallback: an exclusively created name of the same form, for the
    // process id as "inode"; it is renamed over the file in NameTemporary.
    for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
      const std::string name = TemporaryNameFor(static_cast<unsigned long long>(::getpid()), attempt);
      int named = ::openat(fd_, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode);
      if (named >= 0) {
        fallback_name_ = name;
        return named;
      }
      if (errno != EEXIST) break;
    }
    error = errno;
    return -1;
  }

  // Gives the temporary file its name for the rename: one that does not
  // stand in the directory yet and carries the file's inode number.
  int NameTemporary(int fd, std::string& name) {
    if (!fallback_name_.empty()) {
      name = std::move(fallback_name_);
      fallback_name_.clear();
      return 0;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd);
    for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
      name = TemporaryNameFor(static_cast<unsigned long long>(st.st_ino), attempt);
      if (::linkat(AT_FDCWD, by_descriptor.c_str(), fd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
      if (errno == EEXIST) continue;
#ifdef AT_EMPTY_PATH
      if (errno == ENOENT && ::linkat(fd, "", fd_, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
      if (errno == EEXIST) continue;
#endif
      break;
    }
    const int error = errno;
    name.clear();
    return error;
  }

  StoreError ErrorAt(int error, const std::string& name) const { return StoreError{Errno{error}, PathOf(name), {}}; }
  StoreError Refusal(const char* why) const { return StoreError{Errno{0}, PathOf(name_), why}; }

  std::string PathOf(const std::string& name) const {
    if (name.empty()) return directory_;
    if (directory_.empty()) return name;
    return directory_.back() == '/' ? directory_ + name : directory_ + "/" + name;
  }

  int fd_;
  std::string directory_;
  std::string name_;  // the file's name as found; empty when there is none
  bool searched_ = false;
  int file_fd_ = -1;  // the open file, after Read
  bool writable_ = false;
  struct stat file_stat_ {};
  off_t file_size_ = 0;  // the file's size as read, and after appends
  std::string fallback_name_;
  void* mapping_ = nullptr;  // the file as read, mapped
  size_t mapping_size_ = 0;
  std::string copy_;  // the file as read, where it cannot be mapped
};

}  // namespace

std::string TemporaryNameFor(unsigned long long inode, unsigned attempt) {
  std::string name(kTemporaryPrefix);
  name += std::to_string(inode);
  if (attempt != 0) name += "-" + std::to_string(attempt);
  name += kTemporarySuffix;
  return name;
}

bool IsOwnTemporaryName(std::string_view name, unsigned long long& inode) {
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
  std::string_view middle = name.substr(kTemporaryPrefix.size());
  middle.remove_suffix(kTemporarySuffix.size());
  const char* end = middle.data() + middle.size();
  auto [after_inode, error] = std::from_chars(middle.data(), end, inode);
  if (error != std::errc() || after_inode == middle.data()) return false;
  if (after_inode == end) return true;
  if (*after_inode != '-') return false;
  unsigned attempt = 0;
  auto [after_attempt, attempt_error] = std::from_chars(after_inode + 1, end, attempt);
  return attempt_error == std::errc() && after_attempt == end && after_attempt != after_inode + 1;
}

Result<std::unique_ptr<LockedDirectory>, StoreError> PosixDirectoryStore::Lock(const std::string& directory) {
  int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(StoreError{Errno{errno}, directory, {}});
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    int error = errno;
    ::close(fd);
    return Fail(StoreError{Errno{error}, directory, {}});
  }
  return std::unique_ptr<LockedDirectory>(std::make_unique<PosixLockedDirectory>(fd, directory));
}

}  // namespace zundral
