#pragma once

#include <string_view>

#include "shell/directory_store.h"

namespace zundral {

// DESCRIPT.ION on a POSIX file system. The lock is flock on the directory
// itself, which stays valid across a rename and ends with the process.
//  - The file is opened without following a link and without blocking, and
//    its type is checked on the open file, so nothing that is not a regular
//    file is ever read or written.
//  - Append writes once at the old end of the file; a failed or short write
//    is cut back with ftruncate.
//  - Replace writes a temporary file created fresh and exclusively (an
//    unnamed O_TMPFILE where the file system has it), flushes it to disk and
//    renames it over DESCRIPT.ION. It is named only for that rename, with its
//    own inode number in the name (see IsOwnTemporaryName); a name of that
//    form whose file has that inode number was left by a killed update and is
//    removed by the next Replace in the directory. Nothing else is removed.
class PosixDirectoryStore : public DirectoryStore {
 public:
  Result<std::unique_ptr<LockedDirectory>, StoreError> Lock(const std::string& directory) override;
};

// The temporary file's name for a file of inode `inode`, try `attempt`.
std::string TemporaryNameFor(unsigned long long inode, unsigned attempt);
// Parses a name written by TemporaryNameFor; false for any other name.
bool IsOwnTemporaryName(std::string_view name, unsigned long long& inode);

}  // namespace zundral
