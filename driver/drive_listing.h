#pragma once

#include <string>
#include <vector>

#include "dos/drive_map.h"
#include "os/host_file_system.h"

namespace zundral {

// The answer of `zundral --drives`: for every mapped drive a line with its
// letter and host directory, a line with where the mapping came from, and
// a line with the problem that keeps the drive from being used, if any
// (checked as a run checks it); or the lines saying that no drive is
// mapped. Host directories are the host's bytes (UTF-8), not code page
// 437: the lines go out as they are, not through the console.
std::vector<std::string> DriveListing(const DriveMap& drives, HostFileSystem& fs);

}  // namespace zundral
