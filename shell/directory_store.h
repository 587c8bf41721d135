#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "os/error_codes.h"
#include "os/result.h"

namespace zundral {

// Why a store operation failed: the system's error, or the store's refusal
// of what stands under the name, and the host path it concerns.
struct StoreError {
  Errno error;          // 0 when the store refused the file (see refusal)
  std::string path;
  std::string refusal;  // e.g. "a symbolic link, not a regular file"; empty for a system error
};

// A directory's DESCRIPT.ION, held under the directory's lock. Only one
// process at a time holds a directory; the lock ends with this object or
// with its process, however that ends.
class LockedDirectory {
 public:
  virtual ~LockedDirectory() = default;
  // The file's content, or nothing when the directory has none; the view
  // stays valid until the next call on this object or its end. The file is
  // looked for under the name DESCRIPT.ION, then in any letter case. Only a
  // regular file is a DESCRIPT.ION: a symbolic link, FIFO, device, socket or
  // directory under that name is refused without being read or followed, and
  // so is a file with no write permission bit at all ("read-only").
  virtual Result<std::optional<std::string_view>, StoreError> Read() = 0;
  // Whether Append can add to the file that Read found.
  virtual bool CanAppend() const = 0;
  // Adds bytes at the end of the file that Read found, in one write and
  // without a flush to disk: the old bytes are never at risk. When the write
  // fails or is short, the file is cut back to its old size.
  virtual Status<StoreError> Append(std::string_view bytes) = 0;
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
  // Waits until no other process holds the directory and takes it.
  virtual Result<std::unique_ptr<LockedDirectory>, StoreError> Lock(const std::string& directory) = 0;
};

}  // namespace zundral
