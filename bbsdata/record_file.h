#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "dos/dos_files.h"
#include "dos/dos_error.h"
#include "os/result.h"

namespace zundral {

// A file's length in records: the whole ones, and the bytes after them
// that make no whole record.
struct RecordFileSize {
  int64_t records = 0;
  int64_t stray_bytes = 0;
};

// A file of fixed-size records with no header, open for reading; record n
// lies at byte n * R. The file is closed when the object goes: it is only
// read, so a failing close loses nothing that was read.
class RecordFile {
 public:
  // Opens the file (a DOS path, not cut) for reading only.
  static Result<RecordFile, DosError> Open(DosFiles& files, std::string_view name, size_t record_size);

  // Whole records in the file, and the stray bytes after them.
  Result<RecordFileSize, DosError> Size();
  // Reads record n whole into the front of the buffer. A short read (the
  // file ends within or before the record) fails with kShortRead and
  // leaves the bytes that were there at the front of the buffer.
  Status<DosError> Read(int64_t record, std::span<uint8_t> buffer);

 private:
  RecordFile(std::unique_ptr<HostFile> file, size_t record_size) : file_(std::move(file)), record_size_(record_size) {}

  std::unique_ptr<HostFile> file_;
  size_t record_size_;
};

}  // namespace zundral
