#pragma once

#include "os/state_files.h"

namespace zundral {

// StateFiles on POSIX: the temporary is made beside the file (O_EXCL, mode
// 0600), flushed with fsync and renamed over it; directories made 0700.
class PosixStateFiles : public StateFiles {
 public:
  Status<Errno> ReplaceWhole(const std::string& path, std::string_view bytes) override;
};

}  // namespace zundral
