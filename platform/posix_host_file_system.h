/*
 * Declares the POSIX implementation of HostFileSystem; it holds no state, so each call depends
 * only on its arguments and the host.
 */
#pragma once

#include "platform/host_file_system.h"

namespace zundral {

class PosixHostFileSystem : public HostFileSystem {
 public:
  EntryKind Stat(const std::string& path) override;
  int ListDirectory(const std::string& path, std::vector<std::string>& names) override;
  std::unique_ptr<HostFile> OpenForReading(const std::string& path, int& error) override;
};

}  // namespace zundral
