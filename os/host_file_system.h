#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "os/error_codes.h"
#include "os/file_facts.h"
#include "os/result.h"

namespace zundral {

// An open host file, read only; closed when the object goes. A failing
// close of a file that was only read loses nothing, so it is not reported.
class HostFile {
 public:
  virtual ~HostFile() = default;
  virtual Result<int64_t, Errno> Size() = 0;
  // Reads up to buffer.size() bytes at byte offset pos and returns the count
  // read (less than asked only at the end of the file).
  virtual Result<size_t, Errno> ReadAt(int64_t pos, std::span<uint8_t> buffer) = 0;
};

enum class EntryKind { kNone, kFile, kDirectory, kOther };

// An entry that stands under a path, with its name as its directory holds
// it: on a file system that ignores letter case the name asked for may be
// spelt otherwise on disk.
struct FoundEntry {
  EntryKind kind;
  std::string name;
};

// The error of OpenForReading for a FIFO or a device: only a regular file
// is read, so that no open or read waits for a writer or a device.
inline constexpr Errno kNotARegularFile{EPERM};

// The host's file system as the DOS services see it. Paths are host paths.
class HostFileSystem {
 public:
  virtual ~HostFileSystem() = default;
  // The kind of the entry at path, not following a final symbolic link to
  // decide whether an entry exists (a dangling link is kOther); kNone when
  // there is none.
  virtual EntryKind Stat(const std::string& path) = 0;
  // Stat with the last component's name as it stands on disk; nothing when
  // no entry stands there. Where names are matched exactly (POSIX) that is
  // the name asked for.
  virtual std::optional<FoundEntry> Find(const std::string& path);
  // The facts of what stands under path, not followed (a symbolic link is
  // one of its own), with the name as Find gives it; nothing when no entry
  // stands there or it cannot be looked at.
  virtual std::optional<FoundFacts> FindFacts(const std::string& path) = 0;
  // The names in a directory, without "." and "..". Fails with ENOENT or
  // ENOTDIR where no directory stands; any other error (EACCES, ELOOP,
  // EIO) is a directory whose names cannot be read.
  virtual Result<std::vector<std::string>, Errno> ListDirectory(const std::string& path) = 0;
  // Opens a regular file for reading only, without waiting. Anything else
  // is refused: a directory with EISDIR, a FIFO or device with
  // kNotARegularFile (a socket cannot be opened at all: ENXIO).
  virtual Result<std::unique_ptr<HostFile>, Errno> OpenForReading(const std::string& path) = 0;
  // The absolute path of the process's current directory.
  virtual Result<std::string, Errno> CurrentDirectory() = 0;
  // The absolute path of an existing entry with no ".", ".." or symbolic
  // link in it.
  virtual Result<std::string, Errno> CanonicalPath(const std::string& path) = 0;
  // Whether the file system that holds the directory `path` is mounted
  // read-only (a CD-ROM, a read-only mount or share): nothing in it can be
  // written. False when that cannot be learnt.
  virtual bool OnReadOnlyFileSystem(const std::string& path) = 0;
};

// Reads `file` from its start to its end, but never more than `limit` + 1
// bytes: a result longer than `limit` tells that the file is longer.
Result<std::string, Errno> ReadToEnd(HostFile& file, size_t limit = SIZE_MAX - 1);

}  // namespace zundral
