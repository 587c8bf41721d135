#pragma once

// The drive mapping that a DOSBox configuration file holds: the `mount`
// commands of its [autoexec] section, which DOSBox runs at start-up, e.g.
//
//   [autoexec]
//   mount c /srv/bbs/c
//   mount d "/srv/bbs/file areas" -freesize 2048
//
// Rules, as DOSBox reads the file:
//  - section names ("[AutoExec]") and command names ("MOUNT") are read in
//    any letter case; lines are trimmed; empty lines and lines that start
//    with "#" are skipped; "@" before a command is dropped; CR LF line ends
//    are accepted;
//  - `mount [options] DRIVE DIRECTORY [options]`: DRIVE is a letter, with or
//    without a colon; DIRECTORY may be in double quotes (for blanks); "~"
//    and "~/..." start in the home directory, and a relative directory is
//    taken from the configuration file's directory;
//  - options (-t cdrom, -label X, -freesize N, -size ..., -usecd N, -ioctl,
//    ...) do not change which directory a drive shows; `mount -u DRIVE`
//    unmounts; `mount -t overlay` only adds a layer over a mounted drive and
//    is skipped with a note;
//  - when one letter is mounted twice the last mount wins;
//  - `imgmount` mounts a disk image, which is not read: the line is skipped
//    with a note; every other command is ignored.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dos/drive_map.h"
#include "os/error_codes.h"
#include "os/host_file_system.h"
#include "os/result.h"

namespace zundral {

// A line of the configuration that maps nothing, and why.
struct DosboxNote {
  int line = 0;  // from 1
  std::string text;
  friend bool operator==(const DosboxNote&, const DosboxNote&) = default;
};

struct DosboxDrives {
  DriveMap drives;
  std::vector<DosboxNote> notes;
};

// Where "~" and relative directories start.
struct DosboxPathBases {
  std::string home;        // empty: a "~" mount is skipped with a note
  std::string config_dir;  // the directory of the configuration file
};

// The drives that the [autoexec] section of `text` mounts. Pure.
DosboxDrives ParseDosboxConfig(std::string_view text, const DosboxPathBases& bases);

enum class DosboxConfigProblem {
  kUnreadable,  // the file cannot be opened or read: see errno
  kNoMount,     // read, but no mount of a directory is left at its end
};

struct DosboxConfigError {
  DosboxConfigProblem problem = DosboxConfigProblem::kUnreadable;
  Errno error;  // for kUnreadable
};

// Reads the configuration file at `path` and parses it; relative
// directories start in the file's own directory (made absolute).
Result<DosboxDrives, DosboxConfigError> ReadDosboxConfig(HostFileSystem& fs, const std::string& path,
                                                         const std::string& home);

}  // namespace zundral
