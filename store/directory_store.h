#pragma once

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "os/error_codes.h"
#include "os/file_facts.h"
#include "os/result.h"

namespace zundral {

// Why a store operation failed: the system's error, or the store's refusal
// of what stands under the name, and the host path it concerns.
struct StoreError {
  Errno error;  // 0 when the store refused the file (see refusal) or it changed
  std::string path;
  std::string refusal;  // e.g. "a symbolic link, not a regular file"; empty for a system error
  // Another program changed the file after Read (a writer that ignores the
  // lock): nothing was written; read and plan again.
  bool changed = false;
  // A second file the refusal concerns (DESCRIPT.ION under two letter
  // cases); empty for one file.
  std::string other_path = {};
  // `path` is the directory: a new file could not be made in it.
  bool new_file_in_directory = false;
};

// A directory's DESCRIPT.ION, held under the directory's lock. Only one
// process at a time holds a directory; the lock ends with this object or
// with its process, however that ends.
class LockedDirectory {
 public:
  virtual ~LockedDirectory() = default;
  // The file's content, or nothing when the directory has none; the view
  // stays valid until the next call on this object or its end. On a
  // case-sensitive file system the file is looked for under the names
  // descript.ion, DESCRIPT.ION and Descript.ion, in this order, and only
  // when none of them stands is the directory read for the first name in
  // byte order that is DESCRIPT.ION in another letter case; Windows finds
  // it in any letter case. Only a regular file is a DESCRIPT.ION: a
  // symbolic link, FIFO, device, socket or directory under that name is
  // refused without being read or followed, and so is a file with no write
  // permission bit at all ("read-only"), one that this process's user may
  // not write, and one with other hard links, which an append would reach
  // and a replace would split from it. A directory that holds the file
  // under two letter cases (a file manager wrote "descript.ion" beside a
  // DESCRIPT.ION) is refused too, neither file touched: the descriptions
  // would be split between them. Beside a probed name, only the other
  // probed names are looked for.
  virtual Result<std::optional<std::string_view>, StoreError> Read() = 0;
  // Finds and checks the file as Read does, but hands its bytes to `visit`
  // in pieces, in order, until visit returns false or the file ends, so
  // that a large file is never held whole. Returns whether there is a file;
  // Append then adds to it. By default the pieces are one: the whole file.
  virtual Result<bool, StoreError> Scan(const std::function<bool(std::string_view)>& visit) {
    Result<std::optional<std::string_view>, StoreError> content = Read();
    if (!content.ok()) return Fail(content.error());
    const std::optional<std::string_view>& file = content.value();
    if (file) visit(*file);
    return file.has_value();
  }
  // Finds, checks and opens the file as Read does, without reading any of
  // it: the open file's facts, or nothing when the directory has none.
  // Append then adds to it, Replace and Remove rest on it as on a Read.
  // Where the store cannot tell the facts of the file it holds, it fails
  // with ENOSYS, and the caller reads the file.
  virtual Result<std::optional<FileFacts>, StoreError> Open() {
    return Fail(StoreError{Errno{ENOSYS}, FilePath(), {}});
  }
  // The host path of the file that Read found, or of the one that Replace
  // would create.
  virtual std::string FilePath() const = 0;
  // Whether Append can add to the file that Read found.
  virtual bool CanAppend() const = 0;
  // Append, Replace and Remove first make sure that the file is still the
  // one Read found, unchanged; when another program changed, replaced or
  // created it meanwhile they change nothing and fail with `changed`.
  //
  // Adds bytes at the end of the file that Read found, in one write and
  // without a flush to disk: the old bytes are never at risk, and the bytes
  // land at the file's real end even when another program wrote meanwhile.
  // When the write fails, the part of it that was written is taken back.
  virtual Status<StoreError> Append(std::string_view bytes) = 0;
  // Replaces the file's content as one step: a process killed at any moment
  // leaves the old or the new content. An existing file keeps its name and
  // permissions; a new one is named descript.ion (lower case, the name that
  // Linux programs look for; DOS programs find it under any case).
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
