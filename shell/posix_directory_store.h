#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "shell/directory_primitives.h"
#include "shell/directory_store.h"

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
  // The tokens in temporary names; empty: random ones. For tests.
  std::function<uint64_t()> next_token;
};

// DESCRIPT.ION on a POSIX file system, through the update protocol of
// shell/locked_directory_protocol.h. The lock is flock on the directory
// itself, which stays valid across a rename and ends with the process.
//  - The file is opened without following a link and without blocking, and
//    its type is checked on the open file, so nothing that is not a regular
//    file is ever read or written. It is read into memory with pread(), so
//    another program that cuts the file short cannot make the reader fault.
//    The check for a change compares inode, size and change time; appends
//    go through O_APPEND, so they land at the real end, never over another
//    program's bytes and never after a gap.
//  - Replace writes a temporary file created fresh and exclusively (an
//    unnamed O_TMPFILE where the file system has it), flushes it to disk and
//    swaps it with DESCRIPT.ION (RENAME_EXCHANGE); the old file, now under
//    the temporary name, is checked once more and deleted, or swapped back
//    when another program wrote it in between. Before that move it carries a name
//    holding its own inode number and a random token (see
//    IsOwnTemporaryName); a regular file of this user with one link whose
//    name has that form and that inode number was left by a killed update
//    and is removed by the next Replace in the directory; so is one whose
//    name carries the inode number of the DESCRIPT.ION that stands (the old
//    file, left by an update killed after the swap). Nothing else is
//    removed. Without O_TMPFILE the file is created under a random name and
//    at once renamed to that form, before anything is written to it.
class PosixDirectoryStore : public DirectoryStore {
 public:
  explicit PosixDirectoryStore(PosixStoreOptions options = {}) : options_(std::move(options)) {}
  Result<std::unique_ptr<LockedDirectory>, StoreError> Lock(const std::string& directory) override;

 private:
  PosixStoreOptions options_;
};

// The temporary file's name for a file of inode `inode`, with `token`.
std::string TemporaryNameFor(unsigned long long inode, uint64_t token);
// The name under which a named temporary file is created, before it has
// its TemporaryNameFor name; the clean-up never reads this form.
std::string CreationNameFor(uint64_t token);
// Parses a name written by TemporaryNameFor; false for any other name.
bool IsOwnTemporaryName(std::string_view name, unsigned long long& inode);

}  // namespace zundral
