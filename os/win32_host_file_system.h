#pragma once

#include "os/host_file_system.h"

namespace zundral {

// The host file system through the wide-character Win32 API; paths are
// UTF-8 and may separate components with "\" or "/". A reparse point
// (symbolic link, junction) is an entry of its own kind for Stat unless its
// target exists; a device name (NUL, CON, COM1, ...) is kOther and is never
// opened. Canonical paths are drive paths ("C:\BBS") or UNC paths
// ("\\server\share\BBS") as GetFinalPathNameByHandleW gives them.
class Win32HostFileSystem : public HostFileSystem {
 public:
  EntryKind Stat(const std::string& path) override;
  // The name is the one FindFirstFileW reports: as it stands on disk, in
  // its own letter case. A drive's root and a device keep the name asked for.
  std::optional<FoundEntry> Find(const std::string& path) override;
  // A reparse point is looked at as itself; a device name is kDevice.
  std::optional<FoundFacts> FindFacts(const std::string& path) override;
  bool OnReadOnlyFileSystem(const std::string& path) override;
  Result<std::vector<std::string>, Errno> ListDirectory(const std::string& path) override;
  // Only a file on disk opens: a directory fails with EISDIR, a device or
  // pipe with EACCES.
  Result<std::unique_ptr<HostFile>, Errno> OpenForReading(const std::string& path) override;
  // The canonical path of the current directory.
  Result<std::string, Errno> CurrentDirectory() override;
  Result<std::string, Errno> CanonicalPath(const std::string& path) override;
};

// The last component of a path with "\" or "/" separators.
std::string_view LastPathComponent(std::string_view path);

}  // namespace zundral
