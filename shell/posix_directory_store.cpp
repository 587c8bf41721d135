#include "shell/posix_directory_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <chrono>
#include <optional>
#include <string>

#include "descript_ion/descript_ion_name.h"
#include "os/posix_write.h"

namespace zundral {
namespace {

// The names tried before the directory is read, in this order: the DOS
// spelling, then the two that Linux and Windows programs write.
constexpr const char* kNewName = kNewDescriptIonName.data();  // a literal: ends in NUL
constexpr std::string_view kTemporaryPrefix = ".DESCRIPT.ION.";
constexpr std::string_view kTemporarySuffix = ".zundral-new";
// A new file's first, inode-less name in the fallback; not of the form
// IsOwnTemporaryName reads.
constexpr std::string_view kCreationPrefix = ".DESCRIPT.ION.new-";
constexpr size_t kTokenDigits = 16;
// Names are random, so a taken one is chance or another program's doing;
// this many tries make a failure by chance impossible.
constexpr unsigned kTemporaryAttempts = 64;

std::string HexToken(uint64_t token) {
  std::string digits(kTokenDigits, '0');
  for (size_t i = kTokenDigits; i-- > 0; token >>= 4) digits[i] = "0123456789abcdef"[token & 15];
  return digits;
}

uint64_t RandomToken() {
  uint64_t token = 0;
  if (::getrandom(&token, sizeof token, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof token)) return token;
  // No entropy yet (early boot): the process and the time are unique enough
  // here, since every name is still created exclusively.
  static uint64_t counter = 0;
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return (static_cast<uint64_t>(::getpid()) << 40) ^ static_cast<uint64_t>(now) ^ (++counter * 0x9E3779B97F4A7C15ull);
}

// read(2), made again when a signal cut it short: the bytes read, or -1
// with errno set.
ssize_t ReadRetryingOnSignal(int fd, char* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// A file's bytes held whole, for a change that writes the file anew. Its
// room is not zeroed before the read fills it.
class ReadBuffer {
 public:
  std::string_view view() const { return {bytes_.get(), size_}; }
  void clear() { size_ = 0; }

  // Reads a regular file of about `size` bytes to its end: one read when
  // the size holds, since a read asks for one byte more than it.
  int ReadAll(int fd, off_t size) {
    size_ = 0;
    Grow(static_cast<size_t>(size) + 1);
    for (;;) {
      if (size_ == capacity_) Grow(capacity_ + 65536);
      const ssize_t n = ReadRetryingOnSignal(fd, bytes_.get() + size_, capacity_ - size_);
      if (n < 0) return errno;
      size_ += static_cast<size_t>(n);
      // A regular file reads short only at its end.
      if (n == 0 || size_ < capacity_) break;
    }
    return 0;
  }

 private:
  void Grow(size_t capacity) {
    if (capacity <= capacity_) return;
    std::unique_ptr<char[]> bigger = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> bytes_;
  size_t capacity_ = 0;
  size_t size_ = 0;
};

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
constexpr const char* kNotWritable = "not writable by this user";

bool SameFileUnchanged(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

class PosixLockedDirectory : public LockedDirectory {
 public:
  PosixLockedDirectory(int directory_fd, std::string directory, const PosixStoreOptions& options)
      : fd_(directory_fd), directory_(std::move(directory)), options_(options) {}
  ~PosixLockedDirectory() override {
    CloseFile();
    ::close(fd_);  // ends the lock
  }

  Result<std::optional<std::string_view>, StoreError> Read() override {
    Status<StoreError> status = OpenFile();
    if (!status.ok()) return Fail(status.error());
    read_ = true;
    if (file_fd_ < 0) return std::optional<std::string_view>();
    if (int error = content_.ReadAll(file_fd_, file_stat_.st_size); error != 0) return Fail(ErrorAt(error, name_));
    return std::optional<std::string_view>(content_.view());
  }

  Result<bool, StoreError> Scan(const std::function<bool(std::string_view)>& visit) override {
    Status<StoreError> status = OpenFile();
    if (!status.ok()) return Fail(status.error());
    read_ = true;
    if (file_fd_ < 0) return false;
    // A large DESCRIPT.ION is scanned at every start of the shell, and in a
    // process that lives a millisecond each fresh page of memory costs about
    // as much as eight reads. Two pages at a time came out best overall
    // against one and four, timed on directories of 1,000 to 8,000 lines.
    constexpr size_t kPiece = 8192;
    std::unique_ptr<char[]> piece = std::make_unique_for_overwrite<char[]>(kPiece);
    for (;;) {
      const ssize_t n = ReadRetryingOnSignal(file_fd_, piece.get(), kPiece);
      if (n < 0) return Fail(ErrorAt(errno, name_));
      if (n > 0 && !visit(std::string_view(piece.get(), static_cast<size_t>(n)))) break;
      // A regular file reads short only at its end.
      if (static_cast<size_t>(n) < kPiece) break;
    }
    return true;
  }

  std::string FilePath() const override { return PathOf(name_.empty() ? kNewName : name_); }

  bool CanAppend() const override { return file_fd_ >= 0 && writable_; }

  Status<StoreError> Append(std::string_view bytes) override {
    if (!CanAppend()) return Fail(ErrorAt(EBADF, name_));
    if (Status<StoreError> same = Recheck(); !same.ok()) return same;
    // The descriptor is in O_APPEND mode: the write goes to the real end.
    if (Status<Errno> written = WriteAll(file_fd_, bytes); !written.ok()) {
      TakeBackPartialAppend(bytes);
      return Fail(ErrorAt(written.error().value, name_));
    }
    if (::fstat(file_fd_, &file_stat_) != 0) return Fail(ErrorAt(errno, name_));
    return {};
  }

  Status<StoreError> Replace(std::string_view content) override {
    if (!read_) {
      if (Status<StoreError> status = OpenFile(); !status.ok()) return status;
    }
    const std::string target = name_.empty() ? kNewName : name_;
    const bool exists = file_fd_ >= 0;
    RemoveOwnTemporaryFiles();

    int error = 0;
    std::string temporary_name;
    int temporary = CreateTemporary(exists ? 0600 : 0666, temporary_name, error);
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
    if (error == 0 && temporary_name.empty()) error = NameTemporary(temporary, temporary_name);
    ::close(temporary);
    if (error != 0) {
      if (!temporary_name.empty()) ::unlinkat(fd_, temporary_name.c_str(), 0);
      return Fail(ErrorAt(error, target));
    }
    if (Status<StoreError> same = Recheck(); !same.ok()) {
      ::unlinkat(fd_, temporary_name.c_str(), 0);
      return same;
    }
    if (::renameat(fd_, temporary_name.c_str(), fd_, target.c_str()) != 0) {
      error = errno;
      ::unlinkat(fd_, temporary_name.c_str(), 0);
      return Fail(ErrorAt(error, target));
    }
    CloseFile();
    name_ = target;
    read_ = false;
    return {};
  }

  Status<StoreError> Remove() override {
    if (!read_) {
      if (Status<StoreError> status = OpenFile(); !status.ok()) return status;
    }
    if (name_.empty()) return {};
    if (Status<StoreError> same = Recheck(); !same.ok()) return same;
    if (::unlinkat(fd_, name_.c_str(), 0) != 0 && errno != ENOENT) return Fail(ErrorAt(errno, name_));
    CloseFile();
    name_.clear();
    searched_ = false;
    read_ = false;
    return {};
  }

 private:
  void Step(StoreStep step) const {
    if (options_.on_step) options_.on_step(step);
  }

  uint64_t NextToken() const { return options_.next_token ? options_.next_token() : RandomToken(); }

  void CloseFile() {
    content_.clear();
    if (file_fd_ >= 0) ::close(file_fd_);
    file_fd_ = -1;
    writable_ = false;
  }

  // Whether what stands under the name is still what Read found: the same
  // file with the same size and change time, or still no file at all. On a
  // change the next Read looks for the file afresh.
  Status<StoreError> Recheck() {
    Step(StoreStep::kBeforeRecheck);
    bool same = false;
    if (file_fd_ < 0) {
      searched_ = false;
      struct stat st {};
      Status<StoreError> found = FindName(st);
      if (!found.ok()) return found;
      same = name_.empty();
    } else {
      struct stat st {};
      if (::fstatat(fd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        same = SameFileUnchanged(st, file_stat_);
      } else if (errno != ENOENT) {
        return Fail(ErrorAt(errno, name_));
      }
    }
    if (!same) {
      searched_ = false;
      read_ = false;
      StoreError error = ErrorAt(0, name_.empty() ? kNewName : name_);
      error.changed = true;
      return Fail(error);
    }
    Step(StoreStep::kAfterRecheck);
    return {};
  }

  // After a failed append: cuts the file back to its old size when it ends
  // with exactly a first part of `bytes` after that size. Bytes that another
  // program appended meanwhile are never cut; then the part stays.
  void TakeBackPartialAppend(std::string_view bytes) {
    struct stat st {};
    if (::fstat(file_fd_, &st) != 0) return;
    const off_t old_size = file_stat_.st_size;
    if (st.st_size <= old_size || static_cast<size_t>(st.st_size - old_size) >= bytes.size()) return;
    std::string tail(static_cast<size_t>(st.st_size - old_size), '\0');
    if (::pread(file_fd_, tail.data(), tail.size(), old_size) != static_cast<ssize_t>(tail.size())) return;
    if (!bytes.starts_with(tail)) return;
    while (::ftruncate(file_fd_, old_size) != 0 && errno == EINTR) {
    }
  }

  // Finds the file and opens it (file_fd_ stays -1 when there is none),
  // refusing what is not a regular file this user may write. The type is
  // looked at before the open, so that no FIFO or device is ever opened,
  // and again on the open file, so that nothing swapped in between is used.
  Status<StoreError> OpenFile() {
    CloseFile();
    read_ = false;
    struct stat st {};
    Status<StoreError> status = FindName(st);
    if (!status.ok() || name_.empty()) return status;
    if (const char* refusal = NotRegularFile(st.st_mode)) return Fail(Refusal(refusal));
    if ((st.st_mode & 0222) == 0) return Fail(Refusal(kReadOnly));
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    writable_ = true;
    int fd = ::openat(fd_, name_.c_str(), O_RDWR | O_APPEND | kFlags);
    // A file that this user may not write is refused like a read-only one:
    // replacing it would hand it to this user.
    if (fd < 0 && (errno == EACCES || errno == EPERM)) return Fail(Refusal(kNotWritable));
    if (fd < 0 && (errno == EROFS || errno == ETXTBSY)) {
      // Readable only: a change goes through Replace, which fails or works.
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
  // probed names in their order, otherwise the first match in byte order.
  // Only when none of the probed names stands is the directory read.
  Status<StoreError> FindName(struct stat& st) {
    if (!searched_) {
      bool probed = false;  // `st` holds what stands under the name found
      const auto probe = [&](std::string_view name) -> Result<std::optional<std::string>, StoreError> {
        const std::string probed_name(name);
        if (::fstatat(fd_, probed_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
          probed = true;
          return std::optional<std::string>(probed_name);
        }
        if (errno != ENOENT) return Fail(ErrorAt(errno, probed_name));
        return std::optional<std::string>();
      };
      const auto list = [&]() -> Result<std::vector<std::string>, StoreError> {
        std::vector<std::string> names;
        Status<StoreError> listed = ForEachName([&](const char* name) { names.emplace_back(name); });
        if (!listed.ok()) return Fail(listed.error());
        return names;
      };
      Result<std::optional<std::string>, StoreError> found = FindDescriptIonName<StoreError>(probe, list);
      if (!found.ok()) return Fail(found.error());
      name_ = found.value().value_or("");
      searched_ = true;
      if (probed) return {};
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
    Step(StoreStep::kListDirectory);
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
  // regular files of this process's user with one link whose name carries
  // their own inode number. Only the lock holder names temporary files, so
  // none is in use.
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

  // A new file in the directory that no name reaches yet, or, where the
  // file system cannot create unnamed files, one already under its
  // temporary name (`name`).
  int CreateTemporary(mode_t mode, std::string& name, int& error) {
#ifdef O_TMPFILE
    if (options_.unnamed_temporary) {
      int fd = ::openat(fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
      if (fd >= 0) return fd;
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        error = errno;
        return -1;
      }
    }
#endif
    // Created under a random name of a form that no clean-up reads, then
    // renamed to the temporary form with its inode number before anything
    // is written: a kill in that moment leaves an empty file that is kept,
    // a kill later a file the next update removes.
    std::string creation;
    int fd = -1;
    for (unsigned attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
      creation = CreationNameFor(NextToken());
      fd = ::openat(fd_, creation.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      error = errno;
      return -1;
    }
    struct stat st {};
    error = ::fstat(fd, &st) == 0 ? 0 : errno;
    for (unsigned attempt = 0; error == 0 && attempt < kTemporaryAttempts; ++attempt) {
      const std::string candidate = TemporaryNameFor(st.st_ino, NextToken());
      struct stat taken {};
      if (::fstatat(fd_, candidate.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) continue;
      if (errno != ENOENT) {
        error = errno;
      } else if (::renameat(fd_, creation.c_str(), fd_, candidate.c_str()) != 0) {
        error = errno;
      } else {
        name = candidate;
        return fd;
      }
    }
    if (error == 0) error = EEXIST;
    ::close(fd);
    ::unlinkat(fd_, creation.c_str(), 0);
    return -1;
  }

  // Gives the unnamed temporary file its name for the rename: one that does
  // not stand in the directory yet and carries the file's inode number.
  int NameTemporary(int fd, std::string& name) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(fd);
    for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
      name = TemporaryNameFor(static_cast<unsigned long long>(st.st_ino), NextToken());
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
  const PosixStoreOptions options_;
  std::string name_;  // the file's name as found; empty when there is none
  bool searched_ = false;
  bool read_ = false;  // Read has found the file (or none) that a change rests on
  int file_fd_ = -1;   // the open file, after Read
  bool writable_ = false;
  struct stat file_stat_ {};  // the open file as Read found it, and after appends
  ReadBuffer content_;        // the file as read
};

}  // namespace

std::string TemporaryNameFor(unsigned long long inode, uint64_t token) {
  return std::string(kTemporaryPrefix) + std::to_string(inode) + "-" + HexToken(token) + std::string(kTemporarySuffix);
}

std::string CreationNameFor(uint64_t token) {
  return std::string(kCreationPrefix) + HexToken(token) + std::string(kTemporarySuffix);
}

bool IsOwnTemporaryName(std::string_view name, unsigned long long& inode) {
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
  std::string_view middle = name.substr(kTemporaryPrefix.size());
  middle.remove_suffix(kTemporarySuffix.size());
  const char* end = middle.data() + middle.size();
  auto [after_inode, error] = std::from_chars(middle.data(), end, inode);
  if (error != std::errc() || after_inode == middle.data()) return false;
  if (end - after_inode != static_cast<ptrdiff_t>(kTokenDigits + 1) || *after_inode != '-') return false;
  for (const char* p = after_inode + 1; p < end; ++p)
    if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'))) return false;
  return true;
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
  return std::unique_ptr<LockedDirectory>(std::make_unique<PosixLockedDirectory>(fd, directory, options_));
}

}  // namespace zundral
