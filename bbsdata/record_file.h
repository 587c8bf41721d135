#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/dos_services.h"
#include "platform/pending_io_error.h"

namespace zundral {

// Pending I/O error codes of the record-file model.
namespace io_error {
inline constexpr int16_t kShortRead = 100;
inline constexpr int16_t kFileNotOpen = 103;
}  // namespace io_error

// A file of fixed-size records with no header; record n at byte n * R.
// Operations report failure through the pending I/O error, as the BBS's own
// code does; they also return whether they succeeded, so that a reader can
// stop before it uses a record that was not read.
class RecordFile {
 public:
  RecordFile(DosServices& dos, PendingIoError& io_error) : dos_(dos), io_error_(io_error) {}

  // Takes the name (a DOS path, not cut) and counts as closed.
  void Bind(std::string name);
  // Opens for reading only; a failure leaves the file closed.
  bool OpenForReading(size_t record_size);
  // Whole records in the file; 0 (and 103) when not open.
  int64_t SizeInRecords();
  // Positions at record n; not compared with the file's length.
  bool Seek(int64_t record);
  // Reads one record at the position. A short read puts the bytes that were
  // there at the front of the buffer, leaves the rest, and sets 100.
  bool Read(std::span<uint8_t> buffer);
  bool Close();

  bool is_open() const { return file_ != nullptr; }

 private:
  bool Fail(int16_t code);

  DosServices& dos_;
  PendingIoError& io_error_;
  std::string name_;
  std::unique_ptr<HostFile> file_;
  size_t record_size_ = 0;
  int64_t position_ = 0;
};

// Ends the run with a run-time error when an I/O error is pending.
void CheckIoError(const PendingIoError& io_error);

}  // namespace zundral
