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
//    and "~/..." start in the home directory; a relative directory starts
//    in DOSBox's working directory when it is known (`dosbox_dir`), else in
//    the configuration file's directory, which one note then says;
//  - options (-t cdrom, -label X, -freesize N, -size ..., -usecd N, -ioctl,
//    ...) do not change which directory a drive shows; `mount -u DRIVE`
//    unmounts; `mount -t overlay` only adds a layer over a mounted drive and
//    is skipped with a note;
//  - the first mount of a letter stands, as DOSBox refuses a second one
//    ("Drive C already mounted"): a later mount of that letter is skipped
//    with a note, unless `mount -u` unmounted it in between;
//  - a mount that maps nothing here is skipped with a note, and the letter
//    stays free for a later mount: a directory written for DOSBox on
//    Windows ("C:\dosbox\c", "c:/x", or any backslash), an empty
//    directory (""), a double quote that is not closed;
//  - `imgmount` mounts a disk image, which is not read: the line is skipped
//    with a note; every other command is ignored.
//
// Whether a mounted directory exists is not checked here: the path
// translator says so when the drive is first used, naming the mapping by
// its `source`, "FILE:LINE: LINE-TEXT: DIRECTORY".

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dos/drive_map.h"
#include "os/error_codes.h"
#include "os/host_file_system.h"
#include "os/result.h"

namespace zundral {

// A remark on a line of the configuration: a mount that maps nothing, and
// why, or where its relative directories were taken from.
struct DosboxNote {
  int line = 0;  // from 1
  std::string text;
  friend bool operator==(const DosboxNote&, const DosboxNote&) = default;
};

struct DosboxDrives {
  DriveMap drives;
  std::vector<DosboxNote> notes;
};

// Where "~" and relative directories start; absolute paths.
struct DosboxPathBases {
  std::string home;        // empty: a "~" mount is skipped with a note
  std::string config_dir;  // the directory of the configuration file
  // DOSBox's working directory, where its relative mounts start; empty when
  // not known: they then start in config_dir, with a note.
  std::string dosbox_dir = {};
};

// The drives that the [autoexec] section of `text` mounts. `file` names the
// configuration in the mappings' sources. Pure.
DosboxDrives ParseDosboxConfig(std::string_view text, std::string_view file, const DosboxPathBases& bases);

// The most of a configuration file that is read.
inline constexpr size_t kMaxDosboxConfigBytes = size_t{1} << 20;  // 1 MiB

enum class DosboxConfigProblem {
  kUnreadable,  // the file cannot be opened or read: see error
  kNotAFile,    // a directory, device, FIFO, socket or dangling link: see kind
  kTooLarge,    // longer than kMaxDosboxConfigBytes
};

struct DosboxConfigError {
  DosboxConfigProblem problem = DosboxConfigProblem::kUnreadable;
  Errno error;                          // for kUnreadable
  EntryKind kind = EntryKind::kNone;    // for kNotAFile
};

// Reads the configuration file at `path` and parses it. The file is opened
// only when it is a regular file (a FIFO would block the open), and read up
// to kMaxDosboxConfigBytes. A configuration read whole that mounts no
// directory gives empty `drives`, with its notes: whether that stops the
// run is the caller's choice. Relative paths (of the file, of `dosbox_dir`)
// are made absolute from the current directory; an empty `dosbox_dir` is
// not known.
Result<DosboxDrives, DosboxConfigError> ReadDosboxConfig(HostFileSystem& fs, const std::string& path,
                                                         const std::string& home, const std::string& dosbox_dir = {});

}  // namespace zundral
