#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "bbsdata/record_file.h"
#include "dos/dos_files.h"
#include "dos/dos_error.h"
#include "os/result.h"

namespace zundral {

// One file area as the walk needs it.
struct FileArea {
  std::string listing_name;   // the listing's name without ".DIR"
  std::string download_path;  // the directory of the area's files, as stored
  bool listing_in_download_directory = false;
  std::string name = {};  // the area's name, as stored (code page 437)
};

// The file-area list UPLOADS.DAT: one record per area, in record order.
class AreaList {
 public:
  static Result<AreaList, DosError> Open(DosFiles& files, std::string_view name);

  // The number of whole area records, and the stray bytes after them.
  Result<RecordFileSize, DosError> Size() { return file_.Size(); }
  // Area n (from 0); fails when its record cannot be read whole.
  Result<FileArea, DosError> Read(int64_t n);

 private:
  explicit AreaList(RecordFile file) : file_(std::move(file)) {}
  RecordFile file_;
};

// Why the area list was not read whole.
struct AreaListFault {
  enum class Kind {
    kNotOpened,   // it cannot be opened
    kUnreadable,  // its size or a record cannot be read (the list shrank, the device failed)
    kStrayBytes,  // its whole records were read; bytes after them are no record
  };
  Kind kind = Kind::kNotOpened;
  int64_t records = 0;      // kStrayBytes: the whole records
  int64_t stray_bytes = 0;  // kStrayBytes: the bytes after them
};

// What is done with each area of the list, in record order.
struct AreaListVisitor {
  // Gets the number of whole records, once it is known.
  std::function<void(int64_t records)> listed = [](int64_t) {};
  // Asked before each record is read; false stops the list there.
  std::function<bool()> go_on = [] { return true; };
  // Gets each area; false stops the list after it.
  std::function<bool(const FileArea&)> visit = [](const FileArea&) { return true; };
};

// Reads the area list `list_path` for `visitor`; ok when it was read whole
// or the visitor stopped it. No stale record is handed on: a record that
// cannot be read ends the list with kUnreadable.
Status<AreaListFault> ForEachArea(DosFiles& files, std::string_view list_path, const AreaListVisitor& visitor);

}  // namespace zundral
