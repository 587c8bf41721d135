#pragma once

#include <functional>
#include <string>

#include "driver/option_table.h"
#include "os/error_codes.h"
#include "os/host_file_system.h"
#include "os/result.h"

namespace zundral {

// Makes a directory the current one; the host's ChangeCurrentDirectory.
using ChangeDirectory = std::function<Status<Errno>(const std::string&)>;

// -C DIR: DIR becomes the current directory, and the options' relative
// paths are taken from where the program was started (WithPathsFrom). The
// line for standard error when DIR cannot be made current.
Result<RunOptions, std::string> StartInDirectory(RunOptions options, HostFileSystem& file_system,
                                                 const ChangeDirectory& change_directory);

}  // namespace zundral
