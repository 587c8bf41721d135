#pragma once

#include "os/state_files.h"

namespace zundral {

// StateFiles on Windows: the temporary is made beside the file, flushed,
// and moved over it with MoveFileExW (replace existing, write through).
class Win32StateFiles : public StateFiles {
 public:
  Status<Errno> ReplaceWhole(const std::string& path, std::string_view bytes) override;
};

}  // namespace zundral
