#pragma once

#include <functional>

#include "store/directory_primitives.h"
#include "store/directory_store.h"

namespace zundral {

struct PosixStoreOptions {
  // An unnamed O_TMPFILE temporary file where the file system has it; false
  // always takes the named temporary file, as on file systems without it.
  bool unnamed_temporary = true;
  // Moves with renameat2 (RENAME_EXCHANGE, RENAME_NOREPLACE) where the file
  // system has it; false always takes the plain rename, as on file systems
  // without it.
  bool exchange = true;
  // Called at each StoreStep; for tests.
  std::function<void(StoreStep)> on_step;
};

// DESCRIPT.ION on a POSIX file system, through the update protocol of
// store/locked_directory_protocol.h. The lock is flock on the directory
// itself, which stays valid across a rename and ends with the process.
//  - The file is opened without following a link and without blocking, and
//    its type is checked on the open file, so nothing that is not a regular
//    file is ever read or written. It is read into memory with pread(), so
//    another program that cuts the file short cannot make the reader fault.
//    The check for a change compares inode, size and change time; appends
//    go through O_APPEND, so they land at the real end, never over another
//    program's bytes and never after a gap.
//  - Replace writes a temporary file created fresh and exclusively (an
//    unnamed O_TMPFILE where the file system has it, given its name
//    kTemporaryDescriptIonName only once written and flushed), flushes it
//    to disk and swaps it with DESCRIPT.ION (RENAME_EXCHANGE); the old
//    file, now under the temporary name, is checked once more and deleted,
//    or swapped back when another program wrote it in between. From just
//    before the swap until the file is let go it holds a write lease where
//    the file system grants one: a program that opens it to write in that
//    time waits until then, and the swap is taken back, so that its write
//    lands in the file that stands, not in the old one. A regular
//    file of one link under the temporary name was left by a killed update
//    (its new file, or the old one after the swap) and the next lock
//    removes it; nothing else in the directory is touched.
class PosixDirectoryStore : public DirectoryStore {
 public:
  explicit PosixDirectoryStore(PosixStoreOptions options = {}) : options_(std::move(options)) {}
  Result<std::unique_ptr<LockedDirectory>, StoreError> Lock(const std::string& directory) override;

 private:
  PosixStoreOptions options_;
};

}  // namespace zundral
