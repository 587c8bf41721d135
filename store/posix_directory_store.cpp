#include "store/posix_directory_store.h"

#include <dirent.h>
#include <stdio.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "descript_ion/descript_ion_name.h"
#include "os/ascii_case.h"
#include "os/host_path.h"
#include "os/posix_file_facts.h"
#include "os/posix_write.h"
#include "store/locked_directory_protocol.h"

namespace zundral {
namespace {

constexpr const char* kNewName = kNewDescriptIonName.data();              // a literal: ends in NUL
constexpr const char* kTemporaryName = kTemporaryDescriptIonName.data();  // a literal: ends in NUL

// read(2) at an offset, made again when a signal cut it short: the bytes
// read, or -1 with errno set.
ssize_t ReadRetryingOnSignal(int fd, char* buffer, size_t size, off_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, size, offset);
    if (n >= 0 || errno != EINTR) return n;
  }
}

class PosixPrimitives : public DirectoryPrimitives {
 public:
  PosixPrimitives(int directory_fd, std::string directory, const PosixStoreOptions& options)
      : fd_(directory_fd), directory_(std::move(directory)), options_(options) {}
  ~PosixPrimitives() override {
    Close();
    ::close(fd_);  // ends the lock
  }

  std::string PathOf(const std::string& name) const override {
    if (name.empty()) return directory_;
    return JoinHostPath(directory_, name, HostPathRules::kPosix);
  }

  // The file as FindDescriptIon finds it: the probed names in their order
  // (kProbedDescriptIonNames), otherwise the first name in byte order that
  // is DESCRIPT.ION in another letter case.
  Result<std::optional<FoundFile>, HostError> Search() override {
    auto stands = [&](std::string_view probe) -> Result<std::optional<FoundFacts>, HostError> {
      Result<std::optional<FileFacts>, HostError> facts = StatName(std::string(probe));
      if (!facts.ok()) return Fail(facts.error());
      if (!facts.value()) return std::optional<FoundFacts>();
      return std::optional<FoundFacts>(FoundFacts{std::string(probe), *facts.value()});
    };
    auto list_names = [&]() -> Result<std::vector<std::string>, HostError> {
      std::vector<std::string> names;
      if (Status<Errno> listed = ForEachName([&](const char* name) {
            if (SameIgnoringAsciiCase(name, kNewName)) names.emplace_back(name);
          });
          !listed.ok())
        return Fail(HostError{listed.error(), ""});
      return names;
    };
    Result<FoundDescriptIon, HostError> found = FindDescriptIon<HostError>(stands, list_names);
    if (!found.ok()) return Fail(found.error());
    FoundDescriptIon& file = found.value();
    if (file.name.empty()) return std::optional<FoundFile>();
    return std::optional<FoundFile>(FoundFile{std::move(file.name), file.facts, std::move(file.other)});
  }

  Result<std::optional<FileFacts>, HostError> StatName(const std::string& name) override {
    struct stat st {};
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return std::optional<FileFacts>(FileFactsOf(st));
    if (errno != ENOENT) return Fail(HostError{Errno{errno}, name});
    return std::optional<FileFacts>();
  }

  // Opened without following a link and without blocking, so that nothing
  // swapped in for the file is followed or waited on.
  OpenOutcome Open(const std::string& name) override {
    Close();
    OpenOutcome outcome;
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    outcome.appendable = true;
    int fd = ::openat(fd_, name.c_str(), O_RDWR | O_APPEND | kFlags);
    // A file that this user may not write is refused like a read-only one:
    // replacing it would hand it to this user.
    if (fd < 0 && (errno == EACCES || errno == EPERM)) {
      outcome.not_writable = true;
      return outcome;
    }
    if (fd < 0 && (errno == EROFS || errno == ETXTBSY)) {
      // Readable only: a change goes through Replace, which fails or works.
      outcome.appendable = false;
      fd = ::openat(fd_, name.c_str(), O_RDONLY | kFlags);
    }
    if (fd < 0) {
      outcome.appendable = false;
      if (errno == ELOOP) {
        outcome.facts.kind = FileKind::kSymbolicLink;
      } else {
        outcome.error = Errno{errno};
      }
      return outcome;
    }
    if (::fstat(fd, &file_stat_) != 0) {
      outcome.error = Errno{errno};
      ::close(fd);
      return outcome;
    }
    file_fd_ = fd;
    outcome.opened = true;
    outcome.facts = FileFactsOf(file_stat_);
    return outcome;
  }

  void Close() override {
    if (file_fd_ >= 0) ::close(file_fd_);  // ends a lease
    file_fd_ = -1;
    guarded_ = false;
  }

  Result<size_t, Errno> ReadAt(uint64_t offset, char* buffer, size_t size) override {
    const ssize_t n = ReadRetryingOnSignal(file_fd_, buffer, size, static_cast<off_t>(offset));
    if (n < 0) return Fail(Errno{errno});
    return static_cast<size_t>(n);
  }

  Result<FileFacts, Errno> StatOpen() override {
    if (::fstat(file_fd_, &file_stat_) != 0) return Fail(Errno{errno});
    return FileFactsOf(file_stat_);
  }

  // The descriptor is in O_APPEND mode: the write goes to the real end.
  Status<Errno> WriteAtEnd(std::string_view bytes) override { return WriteAll(file_fd_, bytes); }

  void TruncateTo(uint64_t size) override {
    while (::ftruncate(file_fd_, static_cast<off_t>(size)) != 0 && errno == EINTR) {
    }
  }

  void RemoveLeftover() override {
    struct stat st {};
    if (::fstatat(fd_, kTemporaryName, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
      ::unlinkat(fd_, kTemporaryName, 0);  // where that fails, the next temporary file cannot be made
  }

  Status<Errno> MakeTemporary(bool replacing) override {
    temporary_name_.clear();
    temporary_inode_ = 0;
    Errno error;
    temporary_fd_ = CreateTemporary(replacing ? 0600 : 0666, error);
    if (temporary_fd_ < 0) return Fail(error);
    if (replacing) {
      // Owner and group as far as this process may set them; the mode after
      // them, since a change of owner clears set-id bits.
      if (::fchown(temporary_fd_, file_stat_.st_uid, file_stat_.st_gid) != 0 &&
          ::fchown(temporary_fd_, static_cast<uid_t>(-1), file_stat_.st_gid) != 0) {
        // not permitted: the new file keeps this process's owner and group
      }
      if (::fchmod(temporary_fd_, file_stat_.st_mode & 07777) != 0) return Fail(Errno{errno});
    }
    return {};
  }

  Status<Errno> WriteTemporary(std::string_view content) override {
    Status<Errno> written = WriteAll(temporary_fd_, content);
    if (written.ok() && ::fsync(temporary_fd_) != 0) written = Fail(Errno{errno});
    if (written.ok() && temporary_name_.empty()) written = NameTemporary();
    ::close(temporary_fd_);
    temporary_fd_ = -1;
    return written;
  }

  const std::string& TemporaryName() const override { return temporary_name_; }

  // Only while the name still holds the temporary file: after an exchange
  // that could not be taken back it holds another program's file.
  void DropTemporary() override {
    if (temporary_fd_ >= 0) ::close(temporary_fd_);
    temporary_fd_ = -1;
    struct stat st {};
    if (!temporary_name_.empty() && ::fstatat(fd_, temporary_name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        static_cast<uint64_t>(st.st_ino) == temporary_inode_)
      ::unlinkat(fd_, temporary_name_.c_str(), 0);
    temporary_name_.clear();
  }

  // A write lease: an open of the file by another program then waits until
  // the file is let go (Close), and the lease tells that it came. Its break
  // is signalled with SIGURG, which a process ignores unless it asks for
  // it, where the default SIGIO would end this one. The lease is refused
  // (EAGAIN) while another program holds the file open: one that appends
  // holds it for microseconds, so it is asked for again for up to about
  // 10 ms. Where it is refused still, where this user does not own the file
  // and on file systems without leases the file goes unguarded, as it
  // always did.
  void GuardOpenFile() override {
    guarded_ = false;
#ifdef F_SETLEASE
    if (::fcntl(file_fd_, F_SETSIG, SIGURG) != 0) return;
    constexpr int kTries = 100;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
      if (::fcntl(file_fd_, F_SETLEASE, F_WRLCK) == 0) {
        guarded_ = true;
        return;
      }
      if (errno != EAGAIN || attempt == kTries) return;
      const timespec pause{0, 100'000};
      ::nanosleep(&pause, nullptr);
    }
#endif
  }

  // A pending break to no lease at all: an open to write (one to read only
  // would leave a read lease).
  bool OpenedToWriteSinceGuard() override {
#ifdef F_SETLEASE
    if (guarded_) {
      const int lease = ::fcntl(file_fd_, F_GETLEASE);
      return lease != F_WRLCK && lease != F_RDLCK;
    }
#endif
    return false;
  }

  // Linux swaps the two names in one step (RENAME_EXCHANGE), so the old
  // file can be checked once more after the move; a new file goes only
  // where no file stands (RENAME_NOREPLACE). File systems without these
  // get a plain rename, checked only before.
  Result<Moved, Errno> MoveTemporaryOver(const std::string& target, bool replacing) override {
#ifdef RENAME_EXCHANGE
    if (options_.exchange) {
      if (::renameat2(fd_, temporary_name_.c_str(), fd_, target.c_str(),
                      replacing ? RENAME_EXCHANGE : RENAME_NOREPLACE) == 0) {
        if (replacing) return Moved::kExchanged;
        temporary_name_.clear();
        return Moved::kOver;
      }
      // A file that appeared, or one that went, since the check.
      if ((!replacing && errno == EEXIST) || (replacing && errno == ENOENT)) return Moved::kChanged;
      if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Fail(Errno{errno});
    }
#endif
    if (::renameat(fd_, temporary_name_.c_str(), fd_, target.c_str()) != 0) return Fail(Errno{errno});
    temporary_name_.clear();
    return Moved::kOver;
  }

  Status<Errno> ExchangeBack(const std::string& target) override {
#ifdef RENAME_EXCHANGE
    if (::renameat2(fd_, temporary_name_.c_str(), fd_, target.c_str(), RENAME_EXCHANGE) == 0) return {};
    return Fail(Errno{errno});
#else
    (void)target;
    return Fail(Errno{ENOSYS});
#endif
  }

  Status<Errno> Delete(const std::string& name) override {
    if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT) return Fail(Errno{errno});
    return {};
  }

 private:
  // Calls `visit` with each name in the directory; fails with the error
  // that stopped the listing.
  template <typename Visit>
  Status<Errno> ForEachName(Visit visit) {
    if (options_.on_step) options_.on_step(StoreStep::kListDirectory);
    int list_fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list_fd < 0) return Fail(Errno{errno});
    DIR* dir = ::fdopendir(list_fd);
    if (dir == nullptr) {
      const Errno error{errno};
      ::close(list_fd);
      return Fail(error);
    }
    errno = 0;
    while (struct dirent* entry = ::readdir(dir)) visit(entry->d_name);
    const Errno error{errno};
    ::closedir(dir);
    if (error.value != 0) return Fail(error);
    return {};
  }

  // A new file in the directory that no name reaches yet, or, where the
  // file system cannot create unnamed files, one already under its
  // temporary name (temporary_name_).
  int CreateTemporary(mode_t mode, Errno& error) {
#ifdef O_TMPFILE
    if (options_.unnamed_temporary) {
      int fd = ::openat(fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
      if (fd >= 0) return fd;
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        error = Errno{errno};
        return -1;
      }
    }
#endif
    // Created under its name at once, exclusively: a kill from here on
    // leaves a file that the next lock removes.
    const int fd = ::openat(fd_, kTemporaryName, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      error = Errno{errno};
      return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      error = Errno{errno};
      ::close(fd);
      ::unlinkat(fd_, kTemporaryName, 0);
      return -1;
    }
    temporary_inode_ = static_cast<uint64_t>(st.st_ino);
    temporary_name_ = kTemporaryName;
    return fd;
  }

  // Gives the unnamed temporary file its name for the move.
  Status<Errno> NameTemporary() {
    struct stat st {};
    if (::fstat(temporary_fd_, &st) != 0) return Fail(Errno{errno});
    temporary_inode_ = static_cast<uint64_t>(st.st_ino);
    const std::string by_descriptor = "/proc/self/fd/" + std::to_string(temporary_fd_);
    int linked = ::linkat(AT_FDCWD, by_descriptor.c_str(), fd_, kTemporaryName, AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
    if (linked != 0 && errno == ENOENT) linked = ::linkat(temporary_fd_, "", fd_, kTemporaryName, AT_EMPTY_PATH);
#endif
    if (linked != 0) return Fail(Errno{errno});
    temporary_name_ = kTemporaryName;
    return {};
  }

  const int fd_;  // the directory, locked
  const std::string directory_;
  const PosixStoreOptions options_;
  int file_fd_ = -1;          // the open file
  bool guarded_ = false;      // it holds a write lease (GuardOpenFile)
  struct stat file_stat_ {};  // the open file, as last looked at
  int temporary_fd_ = -1;
  std::string temporary_name_;  // empty while the temporary file has no name
  uint64_t temporary_inode_ = 0;
};

}  // namespace

Result<std::unique_ptr<LockedDirectory>, StoreError> PosixDirectoryStore::Lock(const std::string& directory) {
  int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(StoreError{Errno{errno}, directory, {}});
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    int error = errno;
    ::close(fd);
    return Fail(StoreError{Errno{error}, directory, {}});
  }
  return MakeLockedDirectory(std::make_unique<PosixPrimitives>(fd, directory, options_), options_.on_step);
}

}  // namespace zundral
