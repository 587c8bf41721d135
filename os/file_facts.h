#pragma once

#include <cstdint>
#include <string>

namespace zundral {

// What stands under a name, as far as the refusals of DESCRIPT.ION and the
// checks for a change need it.
enum class FileKind {
  kRegular,
  kSymbolicLink,
  kReparsePoint,  // Windows: a symbolic link or junction
  kFifo,
  kCharacterDevice,
  kBlockDevice,
  kSocket,
  kDirectory,
  kDevice,  // Windows: a device of any kind
  kOther,
};

struct FileTime {
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
  bool operator==(const FileTime&) const = default;
};

// The facts of one file, not followed when it is a link.
struct FileFacts {
  FileKind kind = FileKind::kRegular;
  bool read_only = false;  // no write permission bit; the read-only attribute
  uint64_t links = 1;      // its names (hard links)
  uint64_t volume = 0;     // the file's identity: device and inode, or
  uint64_t id = 0;         // volume serial number and file index
  uint64_t size = 0;
  FileTime modified;  // last write of the bytes
  FileTime changed;   // last change of the bytes or of the file's state (a
                      // rename, a link, permissions); on Windows, as modified

  // Whether two facts are of one file: two names that lead to it (hard
  // links, or spellings on a file system that ignores letter case).
  bool SameFileAs(const FileFacts& other) const { return volume == other.volume && id == other.id; }
};

// A file's facts with its name as its directory holds it: on a file system
// that ignores letter case the name asked for may be spelt otherwise on
// disk.
struct FoundFacts {
  std::string name;
  FileFacts facts;
};

}  // namespace zundral
