/*
 * Gives access to a host file by record number: the size set at Open scales each offset and
 * divides the file's length, and errno values leave as DOS errors.
 */
#include "bbsdata/record_file.h"

#include "dos/dos_path.h"

namespace zundral {

Result<RecordFile, DosError> RecordFile::Open(DosFiles& files, std::string_view name, size_t record_size) {
  Result<std::unique_ptr<HostFile>, DosError> file = files.OpenForReading(name);
  if (!file.ok()) return Fail(file.error());
  return RecordFile(std::move(file).value(), record_size);
}

Result<RecordFileSize, DosError> RecordFile::Size() {
  Result<int64_t, Errno> bytes = file_->Size();
  if (!bytes.ok()) return Fail(DosErrorFromErrno(bytes.error()));
  const auto record_size = static_cast<int64_t>(record_size_);
  // With 237-byte records, a file of 500 bytes gives 2 records and 26 stray bytes.
  return RecordFileSize{bytes.value() / record_size, bytes.value() % record_size};
}

Status<DosError> RecordFile::Read(int64_t record, std::span<uint8_t> buffer) {
  // The buffer must hold at least one record, as first() requires.
  Result<size_t, Errno> got = file_->ReadAt(record * static_cast<int64_t>(record_size_), buffer.first(record_size_));
  if (!got.ok()) return Fail(DosErrorFromErrno(got.error()));
  if (got.value() < record_size_) return Fail(DosError::kShortRead);
  return {};
}

}  // namespace zundral
