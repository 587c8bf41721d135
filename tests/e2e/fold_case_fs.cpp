// fold_case_fs BACKING MOUNTPOINT: mounts BACKING at MOUNTPOINT as a file
// system that ignores the letter case of names, as a FAT drive or a Samba
// share does: a name finds the entry spelt in any case (ASCII letters), a
// new entry keeps the case it was created with, and a name that stands in
// another case is that entry (a create opens it, a rename replaces it).
// Inode numbers are the backing files', so two spellings of one file show
// one file. Runs in the foreground until it is unmounted or gets SIGTERM.

#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "os/ascii_case.h"

namespace {

std::string backing;  // the backing directory, without a trailing "/"

// The backing path of `path`: each component as it stands on disk when an
// entry in some letter case stands there, else as given.
std::string OnDisk(const char* path) {
  std::string disk = backing;
  std::string rest = path;
  size_t at = 0;
  while (at < rest.size()) {
    while (at < rest.size() && rest[at] == '/') ++at;
    if (at >= rest.size()) break;
    size_t end = rest.find('/', at);
    if (end == std::string::npos) end = rest.size();
    std::string name = rest.substr(at, end - at);
    at = end;
    struct stat st {};
    if (::lstat((disk + "/" + name).c_str(), &st) != 0) {
      if (DIR* dir = ::opendir(disk.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
          if (zundral::SameIgnoringAsciiCase(entry->d_name, name)) {
            name = entry->d_name;
            break;
          }
        }
        ::closedir(dir);
      }
    }
    disk += "/" + name;
  }
  return disk;
}

int Result(int returned) { return returned < 0 ? -errno : 0; }

void* Init(fuse_conn_info*, fuse_config* config) {
  config->use_ino = 1;  // the backing inode numbers: one file, one identity
  config->entry_timeout = 0;
  config->attr_timeout = 0;
  config->negative_timeout = 0;
  return nullptr;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* file) {
  if (file != nullptr) return Result(::fstat(static_cast<int>(file->fh), st));
  return Result(::lstat(OnDisk(path).c_str(), st));
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
  DIR* dir = ::opendir(OnDisk(path).c_str());
  if (dir == nullptr) return -errno;
  while (const dirent* entry = ::readdir(dir)) fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags{});
  ::closedir(dir);
  return 0;
}

int Open(const char* path, fuse_file_info* file) {
  const int fd = ::open(OnDisk(path).c_str(), file->flags & ~O_NOFOLLOW);
  if (fd < 0) return -errno;
  file->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* file) {
  const int fd = ::open(OnDisk(path).c_str(), file->flags, mode);
  if (fd < 0) return -errno;
  file->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  const ssize_t n = ::pread(static_cast<int>(file->fh), buffer, size, offset);
  return n < 0 ? -errno : static_cast<int>(n);
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  const int fd = static_cast<int>(file->fh);
  const ssize_t n = (file->flags & O_APPEND) ? ::write(fd, buffer, size) : ::pwrite(fd, buffer, size, offset);
  return n < 0 ? -errno : static_cast<int>(n);
}

int Release(const char*, fuse_file_info* file) { return Result(::close(static_cast<int>(file->fh))); }
int Fsync(const char*, int, fuse_file_info* file) { return Result(::fsync(static_cast<int>(file->fh))); }

int Truncate(const char* path, off_t size, fuse_file_info* file) {
  if (file != nullptr) return Result(::ftruncate(static_cast<int>(file->fh), size));
  return Result(::truncate(OnDisk(path).c_str(), size));
}

int Unlink(const char* path) { return Result(::unlink(OnDisk(path).c_str())); }
int Mkdir(const char* path, mode_t mode) { return Result(::mkdir(OnDisk(path).c_str(), mode)); }
int Rmdir(const char* path) { return Result(::rmdir(OnDisk(path).c_str())); }
int Symlink(const char* target, const char* path) { return Result(::symlink(target, OnDisk(path).c_str())); }
int Link(const char* from, const char* to) { return Result(::link(OnDisk(from).c_str(), OnDisk(to).c_str())); }
int Chmod(const char* path, mode_t mode, fuse_file_info*) { return Result(::chmod(OnDisk(path).c_str(), mode)); }

int Chown(const char* path, uid_t uid, gid_t gid, fuse_file_info*) {
  return Result(::lchown(OnDisk(path).c_str(), uid, gid));
}

int Rename(const char* from, const char* to, unsigned int flags) {
  return Result(::renameat2(AT_FDCWD, OnDisk(from).c_str(), AT_FDCWD, OnDisk(to).c_str(), flags));
}

int Readlink(const char* path, char* buffer, size_t size) {
  const ssize_t n = ::readlink(OnDisk(path).c_str(), buffer, size - 1);
  if (n < 0) return -errno;
  buffer[n] = '\0';
  return 0;
}

int Utimens(const char* path, const struct timespec times[2], fuse_file_info*) {
  return Result(::utimensat(AT_FDCWD, OnDisk(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int Access(const char* path, int mode) { return Result(::access(OnDisk(path).c_str(), mode)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fold_case_fs BACKING MOUNTPOINT\n");
    return 2;
  }
  backing = argv[1];
  while (backing.size() > 1 && backing.back() == '/') backing.pop_back();
  fuse_operations operations{};
  operations.init = Init;
  operations.getattr = GetAttr;
  operations.readdir = ReadDir;
  operations.open = Open;
  operations.create = Create;
  operations.read = Read;
  operations.write = Write;
  operations.release = Release;
  operations.fsync = Fsync;
  operations.truncate = Truncate;
  operations.unlink = Unlink;
  operations.mkdir = Mkdir;
  operations.rmdir = Rmdir;
  operations.symlink = Symlink;
  operations.link = Link;
  operations.chmod = Chmod;
  operations.chown = Chown;
  operations.rename = Rename;
  operations.readlink = Readlink;
  operations.utimens = Utimens;
  operations.access = Access;
  // Foreground, one thread, the kernel checking permissions as for a
  // local file system.
  char program[] = "fold_case_fs";
  char foreground[] = "-f";
  char single[] = "-s";
  char options_flag[] = "-o";
  char options[] = "default_permissions";
  char* fuse_argv[] = {program, foreground, single, options_flag, options, argv[2], nullptr};
  return fuse_main(6, fuse_argv, &operations, nullptr);
}
