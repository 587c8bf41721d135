#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zundral {

// An open host file, read only. Errors are errno values; 0 is success.
class HostFile {
 public:
  virtual ~HostFile() = default;
  virtual int Size(int64_t& size) = 0;
  // Reads up to buffer.size() bytes at byte offset pos; got is the count read
  // (less than asked only at the end of the file).
  virtual int ReadAt(int64_t pos, std::span<uint8_t> buffer, size_t& got) = 0;
  virtual int Close() = 0;
};

enum class EntryKind { kNone, kFile, kDirectory, kOther };

// The host's file system as the DOS services see it. Paths are host paths.
class HostFileSystem {
 public:
  virtual ~HostFileSystem() = default;
  // The kind of the entry at path, not following a final symbolic link to
  // decide whether an entry exists (a dangling link is kOther); kNone when
  // there is none.
  virtual EntryKind Stat(const std::string& path) = 0;
  // The names in a directory, without "." and "..". Returns an errno value.
  virtual int ListDirectory(const std::string& path, std::vector<std::string>& names) = 0;
  // Opens a file for reading only. Returns nullptr and sets error on failure.
  virtual std::unique_ptr<HostFile> OpenForReading(const std::string& path, int& error) = 0;
};

}  // namespace zundral
