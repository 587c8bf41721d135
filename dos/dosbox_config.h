#pragma once

// The drive mapping that a DOSBox configuration file holds: the `mount`
// commands of its [autoexec] section, which DOSBox runs at start-up, e.g.
//
//   [autoexec]
//   mount c /srv/bbs/c
//   mount d "/srv/bbs/file areas" -freesize 2048
//
// The file is read as DOSBox reads it (0.74-3 and Staging 0.82/0.83; the
// code cites where they differ):
//  - sections: lines are trimmed; empty lines and lines that start with "#"
//    or "%" are skipped; "[NAME]" starts the section NAME when DOSBox knows
//    it (in any letter case); a header of a name it does not know, or
//    without its "]", leaves the section as it was; the file is bytes, so a
//    UTF-8 byte-order mark is part of line 1 (only blanks are trimmed), and
//    "[autoexec]" behind it is no header: a note says so;
//  - [autoexec] lines as its shell runs them (dosbox_shell_line.h): labels
//    (":x") skipped; %NAME% expanded (SET lines set variables; PATH and
//    COMSPEC are DOSBox's; any other is empty, with a note on a mount
//    line); "@", redirections (">nul") and pipes dropped; MOUNT run as
//    "mount", "MOUNT.COM" or "Z:\MOUNT.COM"; arguments split at blanks,
//    not tabs, with double quotes grouping;
//  - `mount [options] DRIVE DIRECTORY [options]`: DRIVE is a letter, with or
//    without a colon; -t TYPE, -freesize N, -size ..., -label X, -ro, -pr
//    may stand anywhere; any other option before DRIVE takes its place and
//    the mount is refused; `mount -u DRIVE` unmounts; `-t overlay` only
//    adds a layer and is skipped with a note; a type other than dir,
//    floppy, cdrom, iso, fdd, hdd (in lower case) is refused;
//  - the first mount of a letter stands, as DOSBox refuses a second one
//    ("Drive C already mounted"): a later mount of that letter is skipped
//    with a note, unless `mount -u` unmounted it in between; Z: is DOSBox's
//    own drive and is never mounted;
//  - DOSBox refuses a mount whose directory does not exist or is a file (a
//    disk image): it is skipped with a note and the letter stays free for
//    a later mount; so is a mount that maps nothing here (see below);
//  - paths: "~" and "~/..." start in the home directory (on Windows also
//    "~\..."); a relative directory starts in DOSBox's working directory
//    when it is known (`dosbox_dir`), else in the configuration file's
//    directory, which one note then says (with -pr, Staging's, in the
//    configuration file's directory). On a POSIX host a directory
//    written for DOSBox on Windows ("C:\dosbox\c", "c:/x", any
//    backslash) maps nothing, with a note; on Windows it is the host path;
//  - `imgmount` mounts a disk image, which is not read: the line is skipped
//    with a note; every other command is ignored;
//  - bounds as DOSBox's: an expanded line is cut to kDosboxLineMax
//    characters, and a SET that does not fit in the shell's environment
//    (kDosboxEnvironmentBytes) stops the reading at its line.
//
// Each mapping names its `source`, "FILE:LINE: LINE-TEXT: DIRECTORY", for
// the path translator's messages when the drive cannot be used later.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_path.h"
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
  // kWindows: DOSBox runs on Windows, and its paths are Windows paths.
  HostPathStyle style = HostPathStyle::kPosix;
};

// The kind of the entry at a host path, following symbolic links: whether
// DOSBox's stat() finds a directory there.
using DosboxEntryKind = std::function<EntryKind(const std::string&)>;

// The most of a configuration file that is read.
inline constexpr size_t kMaxDosboxConfigBytes = size_t{1} << 20;  // 1 MiB

enum class DosboxConfigProblem {
  kUnreadable,       // the file cannot be opened or read: see error
  kNotAFile,         // a directory, device, FIFO, socket or dangling link: see kind
  kTooLarge,         // longer than kMaxDosboxConfigBytes
  kEnvironmentFull,  // a SET on `line` does not fit in DOSBox's environment: see variable
};

struct DosboxConfigError {
  DosboxConfigProblem problem = DosboxConfigProblem::kUnreadable;
  Errno error;                        // for kUnreadable
  EntryKind kind = EntryKind::kNone;  // for kNotAFile
  int line = 0;                       // for kEnvironmentFull, from 1
  std::string variable = {};          // for kEnvironmentFull, in upper case
};

// The drives that the [autoexec] section of `text` mounts. `file` names the
// configuration in the mappings' sources; `entry_kind` tells which mounted
// directories exist. Fails only with kEnvironmentFull.
Result<DosboxDrives, DosboxConfigError> ParseDosboxConfig(std::string_view text, std::string_view file,
                                                          const DosboxPathBases& bases,
                                                          const DosboxEntryKind& entry_kind);

// Reads the configuration file at `path` and parses it. The file is opened
// only when it is a regular file (a FIFO would block the open), and read up
// to kMaxDosboxConfigBytes. A configuration read whole that mounts no
// directory gives empty `drives`, with its notes: whether that stops the
// run is the caller's choice. Relative paths (of the file, of `dosbox_dir`)
// are made absolute from the current directory; an empty `dosbox_dir` is
// not known. `style` is the host's: kWindows on Windows.
Result<DosboxDrives, DosboxConfigError> ReadDosboxConfig(HostFileSystem& fs, const std::string& path,
                                                         const std::string& home, const std::string& dosbox_dir = {},
                                                         HostPathStyle style = HostPathStyle::kPosix);

}  // namespace zundral
