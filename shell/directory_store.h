#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error_codes.h"
#include "platform/result.h"

namespace zundral {

// Why a store operation failed: the system's error and the host path of the
// file or directory it concerns.
struct StoreError {
  Errno error;
  std::string path;
};

// A directory's DESCRIPT.ION, held under the directory's lock. Only one
// process at a time holds a directory; the lock ends with this object or
// with its process, however that ends.
class LockedDirectory {
 public:
  virtual ~LockedDirectory() = default;
  // The file's content, or nothing when the directory has none. The file is
  // looked for under the name DESCRIPT.ION, then in any letter case.
  virtual Result<std::optional<std::string>, StoreError> Read() = 0;
  // Replaces the file's content as one step: a process killed at any moment
  // leaves the old or the new content. An existing file keeps its name and
  // permissions; a new one is named DESCRIPT.ION.
  virtual Status<StoreError> Replace(std::string_view content) = 0;
  // Deletes the file; no file is no error.
  virtual Status<StoreError> Remove() = 0;
};

// Opens directories for updating their DESCRIPT.ION.
class DirectoryStore {
 public:
  virtual ~DirectoryStore() = default;
  // Waits until no other process holds the directory and takes it; then
  // removes what an update killed before its end left behind.
  virtual Result<std::unique_ptr<LockedDirectory>, StoreError> Lock(const std::string& directory) = 0;
};

}  // namespace zundral
