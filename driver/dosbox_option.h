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
  std::string file;                // the configuration's path; empty when none is named
  DriveMap drives;                 // empty when no configuration is named
  std::vector<std::string> notes;  // lines for standard error: skipped mounts
};

// The configuration's drives and notes (`option_file` is the file that
// --dosbox-conf names, else ZUNDRAL_DOSBOX_CONF when set and not empty);
// or, when the file is no regular file, cannot be read, is larger than
// 1 MiB, or mounts no directory while no ZUNDRAL_DRIVE_<X> maps a drive
// either, the lines for standard error (the run then ends with exit 1): the
// file's notes, then one line saying why. A configuration that mounts
// nothing beside such variables is a note. `dosbox_dir` is the value of
// --dosbox-dir, DOSBox's working directory, where relative mount
// directories start; when it is not given or empty, ZUNDRAL_DOSBOX_DIR of
// `env` when set and not empty; else the configuration's directory, with a
// note.
Result<DosboxOption, std::vector<std::string>> TakeDosboxOption(const std::optional<std::string>& option_file,
                                                                const std::optional<std::string>& dosbox_dir,
                                                                const Environment& env, HostFileSystem& fs);

}  // namespace zundral
