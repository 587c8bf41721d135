/*
 * Reads an area's listing as fixed-size records, giving the header's count, the count that the
 * file's size implies, and single entries.
 */
#include "bbsdata/listing_file.h"

#include <array>

#include "bbsdata/record_decoding.h"
#include "bbsdata/record_layouts.h"

namespace zundral {

Result<ListingFile, DosError> ListingFile::Open(DosFiles& files, std::string_view name) {
  Result<RecordFile, DosError> file = RecordFile::Open(files, name, ULFREC::kSize);
  if (!file.ok()) return Fail(file.error());
  return ListingFile(std::move(file).value());
}

Result<int16_t, DosError> ListingFile::EntryCount() {
  std::array<uint8_t, ULFREC::kSize> header{};
  if (Status<DosError> read = file_.Read(0, header); !read.ok()) return Fail(read.error());
  // Signed and passed on as stored, so it can be negative or exceed the records present.
  return ReadInt16(header, ULFREC::BLOCKS);
}

Result<int64_t, DosError> ListingFile::EntryRecords() {
  const Result<RecordFileSize, DosError> size = file_.Size();
  if (!size.ok()) return Fail(size.error());
  // The header takes one record: 438 bytes make 3 records, so 2 entries; an empty file gives 0,
  // not -1.
  return size->records > 0 ? size->records - 1 : 0;
}

Result<ListingEntry, DosError> ListingFile::ReadEntry(int n) {
  std::array<uint8_t, ULFREC::kSize> record{};
  // No shift is needed, as the header fills record 0.
  if (Status<DosError> read = file_.Read(n, record); !read.ok()) return Fail(read.error());
  return ListingEntry{ReadString(record, ULFREC::FILENAME), ReadString(record, ULFREC::DESCRIPTION)};
}

}  // namespace zundral
