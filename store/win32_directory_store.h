#pragma once

#include "store/directory_store.h"

namespace zundral {

// DESCRIPT.ION on a Windows file system, through the wide-character API
// and the update protocol of store/locked_directory_protocol.h.
//  - The directory's lock is a named mutex of the directory's identity
//    (volume serial number and file index), taken by every process of this
//    store; Windows hands an abandoned mutex to the next waiter, so the lock
//    ends with its process however that ends. It works on every file
//    system, where a byte-range lock on a directory handle does not.
//  - Read opens the file without following a reparse point and checks it on
//    the open handle, so a symbolic link, junction, directory or device under
//    the name is refused without being read; so is a file with the
//    read-only attribute and one this user may not write. The handle's
//    sharing lets no other program open the file to write, rename or delete
//    it, and an exclusive LockFileEx over the whole file and anything
//    appended keeps handles opened before from reading or writing it until
//    the store lets go. The check before each change compares file index,
//    size and last write time.
//  - Append is one write at the file's end (offset 0xFFFFFFFF'FFFFFFFF).
//    A failed write is cut back to the old size.
//  - Replace writes a temporary file under kTemporaryDescriptIonName
//    (hidden, created new), flushes it to disk and moves it over the file
//    with MoveFileExW (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
//    a new file is moved without replacing, so a file that another program
//    created meanwhile is never overwritten. An existing file's attributes
//    (hidden, system, archive) go to the new one. Only the lock holder
//    makes the temporary file, so a file under its name at the next lock
//    was left by a killed update and is removed.
class Win32DirectoryStore : public DirectoryStore {
 public:
  Result<std::unique_ptr<LockedDirectory>, StoreError> Lock(const std::string& directory) override;
};

}  // namespace zundral
