#include "bbsdata/record_file.h"

#include "platform/dos_path.h"
#include "platform/run_end.h"

namespace zundral {

void RecordFile::Bind(std::string name) {
  name_ = std::move(name);
  file_.reset();
}

bool RecordFile::OpenForReading(size_t record_size) {
  DosServices::OpenResult opened = dos_.OpenForReading(name_);
  if (!opened.file) return Fail(static_cast<int16_t>(opened.error));
  file_ = std::move(opened.file);
  record_size_ = record_size;
  position_ = 0;
  return true;
}

int64_t RecordFile::SizeInRecords() {
  if (!file_) {
    Fail(io_error::kFileNotOpen);
    return 0;
  }
  int64_t bytes = 0;
  if (int error = file_->Size(bytes); error != 0) {
    Fail(static_cast<int16_t>(DosErrorFromErrno(error)));
    return 0;
  }
  return bytes / static_cast<int64_t>(record_size_);
}

bool RecordFile::Seek(int64_t record) {
  if (!file_) return Fail(io_error::kFileNotOpen);
  position_ = record * static_cast<int64_t>(record_size_);
  return true;
}

bool RecordFile::Read(std::span<uint8_t> buffer) {
  if (!file_) return Fail(io_error::kFileNotOpen);
  size_t got = 0;
  const int error = file_->ReadAt(position_, buffer.first(record_size_), got);
  position_ += static_cast<int64_t>(got);
  if (error != 0) return Fail(static_cast<int16_t>(DosErrorFromErrno(error)));
  if (got < record_size_) return Fail(io_error::kShortRead);
  return true;
}

bool RecordFile::Close() {
  if (!file_) return Fail(io_error::kFileNotOpen);
  const int error = file_->Close();
  file_.reset();
  if (error != 0) return Fail(static_cast<int16_t>(DosErrorFromErrno(error)));
  return true;
}

bool RecordFile::Fail(int16_t code) {
  io_error_.Set(code);
  return false;
}

void CheckIoError(const PendingIoError& io_error) {
  if (io_error.pending()) throw RuntimeError{io_error.value()};
}

}  // namespace zundral
