#pragma once

#include <optional>
#include <string>

#include "os/host_file_system.h"
#include "os/result.h"

namespace zundral {

// Reads a host directory's DESCRIPT.ION for --check, without writing
// anything, found as the shell stand-in finds it (FindDescriptIonName). What stands under the
// name but is not a regular file (a directory, a FIFO, a device, a dangling
// link) is refused, as the stand-in refuses it. The last directory read is
// kept, since a listing's files mostly share one directory and --check
// changes nothing.
class DescriptIonReader {
 public:
  explicit DescriptIonReader(HostFileSystem& fs) : fs_(fs) {}

  // The file's bytes, or nothing when the directory has none; the error
  // says why it cannot be read ("cannot read PATH (reason)").
  Result<std::optional<std::string>, std::string> Read(const std::string& host_directory);

 private:
  Result<std::optional<std::string>, std::string> ReadAfresh(const std::string& host_directory);

  HostFileSystem& fs_;
  std::optional<std::string> last_directory_;
  Result<std::optional<std::string>, std::string> last_ = std::optional<std::string>();
};

}  // namespace zundral
