/*
 * Turns a stat structure that the caller has filled into FileFacts without a system call of its
 * own.
 */
#include "os/posix_file_facts.h"

namespace zundral {
namespace {

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kRegular;
  if (S_ISLNK(mode)) return FileKind::kSymbolicLink;
  if (S_ISFIFO(mode)) return FileKind::kFifo;
  if (S_ISCHR(mode)) return FileKind::kCharacterDevice;
  if (S_ISBLK(mode)) return FileKind::kBlockDevice;
  if (S_ISSOCK(mode)) return FileKind::kSocket;
  if (S_ISDIR(mode)) return FileKind::kDirectory;
  return FileKind::kOther;
}

}  // namespace

FileFacts FileFactsOf(const struct stat& st) {
  FileFacts facts;
  facts.kind = KindOf(st.st_mode);
  // Read-only means that no write bit is set for owner, group or others: 0444 is, 0644 is not. Who
  // asks plays no part.
  facts.read_only = (st.st_mode & 0222) == 0;
  facts.links = static_cast<uint64_t>(st.st_nlink);
  // An inode number is unique only within its device, so identity needs both.
  facts.volume = static_cast<uint64_t>(st.st_dev);
  facts.id = static_cast<uint64_t>(st.st_ino);
  facts.size = static_cast<uint64_t>(st.st_size);
  facts.modified = FileTime{st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  facts.changed = FileTime{st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
  return facts;
}

}  // namespace zundral
