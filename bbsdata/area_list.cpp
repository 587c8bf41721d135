/*
 * Reads one area at a time from a file of 237-byte records: Open fixes the record size, and each
 * Read fetches its record anew and decodes it, so no area is kept between calls.
 */
#include "bbsdata/area_list.h"

#include <array>

#include "bbsdata/record_decoding.h"
#include "bbsdata/record_layouts.h"

namespace zundral {

Result<AreaList, DosError> AreaList::Open(DosFiles& files, std::string_view name) {
  Result<RecordFile, DosError> file = RecordFile::Open(files, name, ULREC::kSize);
  if (!file.ok()) return Fail(file.error());
  return AreaList(std::move(file).value());
}

Result<FileArea, DosError> AreaList::Read(int64_t n) {
  std::array<uint8_t, ULREC::kSize> record{};
  if (Status<DosError> read = file_.Read(n, record); !read.ok()) return Fail(read.error());
  FileArea area;
  area.name = ReadString(record, ULREC::NAME);
  area.listing_name = ReadString(record, ULREC::FILENAME);
  area.download_path = ReadString(record, ULREC::DLPATH);
  // A byte of 4 shifted by 2 gives 1, so true; a byte of 3 gives 0.
  area.listing_in_download_directory = (record[ULREC::FBSTAT.offset] >> ULREC::kListingInDownloadDirectoryBit) & 1;
  return area;
}

}  // namespace zundral
