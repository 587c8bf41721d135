#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bbsdata/record_file.h"
#include "dos/dos_files.h"
#include "dos/dos_error.h"
#include "os/result.h"

namespace zundral {

// One entry of an area's listing, as stored.
struct ListingEntry {
  std::string file_name;
  std::string description;
};

// An area's listing (*.DIR): record 0 is a header whose BLOCKS field holds
// the number of entries; entries are records 1 and on.
class ListingFile {
 public:
  static Result<ListingFile, DosError> Open(DosFiles& files, std::string_view name);

  // The entry count of the header record.
  Result<int16_t, DosError> EntryCount();
  // The whole entry records the file holds after its header, whatever the
  // header counts.
  Result<int64_t, DosError> EntryRecords();
  // Entry n (from 1); fails when its record cannot be read whole.
  Result<ListingEntry, DosError> ReadEntry(int n);

 private:
  explicit ListingFile(RecordFile file) : file_(std::move(file)) {}
  RecordFile file_;
};

}  // namespace zundral
