#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace zundral {

// The outcome of a store operation: 0 or an errno value, and the host path
// of the file or directory it concerns.
struct StoreStatus {
  int error = 0;
  std::string path;
  bool ok() const { return error == 0; }
};

// A directory's DESCRIPT.ION, held under the directory's lock. Only one
// process at a time holds a directory; the lock ends with this object or
// with its process, however that ends.
class LockedDirectory {
 public:
  virtual ~LockedDirectory() = default;
  // The file's content; found is false when the directory has none. The
  // file is looked for under the name DESCRIPT.ION, then in any letter case.
  virtual StoreStatus Read(std::string& content, bool& found) = 0;
  // Replaces the file's content as one step: a process killed at any moment
  // leaves the old or the new content. An existing file keeps its name and
  // permissions; a new one is named DESCRIPT.ION.
  virtual StoreStatus Replace(std::string_view content) = 0;
  // Deletes the file; no file is no error.
  virtual StoreStatus Remove() = 0;
};

// Opens directories for updating their DESCRIPT.ION.
class DirectoryStore {
 public:
  virtual ~DirectoryStore() = default;
  // Waits until no other process holds the directory and takes it; then
  // removes what an update killed before its end left behind.
  virtual StoreStatus Lock(const std::string& directory, std::unique_ptr<LockedDirectory>& locked) = 0;
};

}  // namespace zundral
