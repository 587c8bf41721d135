/*
 * Decodes the fixed-size records of an area list and walks them for a visitor. ForEachArea takes
 * the size once, then for each record asks go_on, reads it and hands it to visit, turning a
 * DosError into an AreaListFault.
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
  // Shifts bit 2 down to bit 0: a byte of 0x04 gives true, 0x03 gives false.
  area.listing_in_download_directory = (record[ULREC::FBSTAT.offset] >> ULREC::kListingInDownloadDirectoryBit) & 1;
  return area;
}

Status<AreaListFault> ForEachArea(DosFiles& files, std::string_view list_path, const AreaListVisitor& visitor) {
  using Kind = AreaListFault::Kind;
  Result<AreaList, DosError> areas = AreaList::Open(files, list_path);
  if (!areas.ok()) return Fail(AreaListFault{Kind::kNotOpened});
  const Result<RecordFileSize, DosError> size = areas->Size();
  if (!size.ok()) return Fail(AreaListFault{Kind::kUnreadable});
  visitor.listed(size->records);
  // The bound was fixed before the loop: records appended meanwhile are not visited.
  for (int64_t n = 0; n < size->records; ++n) {
    if (!visitor.go_on()) return {};
    const Result<FileArea, DosError> area = areas->Read(n);
    if (!area.ok()) return Fail(AreaListFault{Kind::kUnreadable});
    if (!visitor.visit(area.value())) return {};
  }
  // Checked last, so a stopped walk returns ok despite stray bytes. A 500-byte list visits 2
  // records of 237, then reports 26 stray bytes.
  if (size->stray_bytes != 0) return Fail(AreaListFault{Kind::kStrayBytes, size->records, size->stray_bytes});
  return {};
}

}  // namespace zundral
