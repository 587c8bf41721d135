#pragma once

// The DOSBox configuration of a run: `--dosbox-conf FILE` (or
// `--dosbox-conf=FILE`) before the shell directory, or else the file named
// by ZUNDRAL_DOSBOX_CONF when it is set and not empty. Its mounts map the
// drives that no ZUNDRAL_DRIVE_<X> maps (see dos/dosbox_config.h).

#include <optional>
#include <string>
#include <vector>

#include "dos/dosbox_config.h"
#include "os/environment.h"
#include "os/host_file_system.h"
#include "os/result.h"

namespace zundral {

struct DosboxOption {
  std::vector<std::string> args;   // the arguments left for the run
  DriveMap drives;                 // empty when no configuration is named
  std::vector<std::string> notes;  // lines for standard error: skipped mounts
};

// The arguments without the option, and the configuration's drives; or, when
// the option lacks its file or the file is no regular file, cannot be read,
// is larger than 1 MiB or mounts no directory, the text for standard error
// (the run then ends with exit 1): one line saying why, after the file's
// notes when it mounts no directory (lines joined by "\n", no final one).
// `dosbox_dir` is the value of --dosbox-dir, DOSBox's working directory,
// where relative mount directories start; when it is not given or empty,
// ZUNDRAL_DOSBOX_DIR of `env` when set and not empty; else the
// configuration's directory, with a note.
Result<DosboxOption, std::string> TakeDosboxOption(const std::vector<std::string>& args, const Environment& env,
                                                   HostFileSystem& fs,
                                                   const std::optional<std::string>& dosbox_dir = std::nullopt);

}  // namespace zundral
