#pragma once

#include <cstdint>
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

}  // namespace zundral
