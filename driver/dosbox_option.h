#pragma once

// The DOSBox configuration of a run: the file of `--dosbox-conf FILE`, or
// else the file named by ZUNDRAL_DOSBOX_CONF when it is set and not empty.
// Its mounts map the drives that no ZUNDRAL_DRIVE_<X> maps (see
// dos/dosbox_config.h).

#include <optional>
#include <string>
#include <vector>

#include "dos/dosbox_config.h"
#include "os/environment.h"
#include "os/host_file_system.h"
#include "os/result.h"

namespace zundral {

struct DosboxOption {
  DriveMap drives;                 // empty when no configuration is named
  std::vector<std::string> notes;  // lines for standard error: skipped mounts
};

// The configuration's drives (`option_file` is the file --dosbox-conf
// names); or the one line for standard error when the file cannot be read,
// or mounts no directory while no ZUNDRAL_DRIVE_<X> maps a drive either
// (the run then ends with exit 1). A configuration that mounts nothing
// beside such variables is a note.
Result<DosboxOption, std::string> TakeDosboxOption(const std::optional<std::string>& option_file,
                                                   const Environment& env, HostFileSystem& fs);

}  // namespace zundral
