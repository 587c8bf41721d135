/*
 * Declares the POSIX side of the file system seam; the class adds no state, so its methods need no
 * order.
 */
#pragma once

#include "os/host_file_system.h"

namespace zundral {

class PosixHostFileSystem : public HostFileSystem {
 public:
  EntryKind Stat(const std::string& path) override;
  std::optional<FoundFacts> FindFacts(const std::string& path) override;
  bool OnReadOnlyFileSystem(const std::string& path) override;
  Result<std::vector<std::string>, Errno> ListDirectory(const std::string& path) override;
  // A directory is refused with EISDIR, and a FIFO, device or socket with kNotARegularFile.
  Result<std::unique_ptr<HostFile>, Errno> OpenForReading(const std::string& path) override;
  Result<std::string, Errno> CurrentDirectory() override;
  Result<std::string, Errno> CanonicalPath(const std::string& path) override;
};

}  // namespace zundral
