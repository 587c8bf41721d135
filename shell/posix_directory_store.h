#pragma once

#include "shell/directory_store.h"

namespace zundral {

// The new content is written to a temporary file in the same directory,
// flushed to disk, and renamed over DESCRIPT.ION. The temporary file has a
// fixed name that no letter case turns into DESCRIPT.ION; since only the
// lock holder writes, one found by the lock holder was left by a killed
// update and is removed. The lock is flock on the directory itself, which
// stays valid across the rename and ends with the process.
class PosixDirectoryStore : public DirectoryStore {
 public:
  Result<std::unique_ptr<LockedDirectory>, StoreError> Lock(const std::string& directory) override;
};

// The temporary file's name.
inline constexpr const char* kDescriptIonTemporaryName = ".DESCRIPT.ION.new";

}  // namespace zundral
