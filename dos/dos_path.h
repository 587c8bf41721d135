#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_error.h"
#include "dos/drive_map.h"
#include "os/host_file_system.h"
#include "os/host_path.h"
#include "os/result.h"

namespace zundral {

// The host's path rules. kPosix: host paths are absolute when they begin
// with "/", and a drive letter that nothing maps has no files. kWindows:
// host paths are absolute when they begin with a drive letter ("C:\") or
// "\\", components are joined with "\", and a drive letter that nothing
// maps is the host's own drive of that letter.
using HostPathStyle = HostPathRules;

// A DOS path translated up to its last component.
struct HostDirectoryPath {
  std::string directory;       // the host directory ("" is the current one)
  std::string last_component;  // the last component as written
  std::string path;            // directory and last component joined
};

// A host directory whose names could not be read for another reason than
// its absence (permission denied, a loop of links, an I/O error): whether a
// name in it exists is not known.
struct UnsearchableDirectory {
  std::string host_path;
  Errno reason;
};

// Why a DOS path has no host path: the DOS error, and the directory on the
// way that could not be searched when that is why no entry was found.
struct TranslationFailure {
  DosError error = DosError::kFileNotFound;
  std::optional<UnsearchableDirectory> unsearchable = {};
};

// The name a DESCRIPT.ION line gives the file that `dos_path` found under
// `host_name`: the name as it stands on disk when it is ASCII or the DOS
// name's bytes in another letter case, else the DOS name's own bytes, as a
// DOS program writes them: a name found in another form (UTF-8, the ANSI
// code page's characters) is written in code page 437.
std::string DescriptIonNameOf(std::string_view dos_path, std::string host_name);

// Translates DOS paths to host paths:
//  - "\" and "/" both separate components;
//  - "C:\X" and "c:X" lie under the directory that the drive map gives C;
//    ".." never climbs above a drive's root; an unmapped drive has no files
//    (error 15), and so has a drive whose mapping names no absolute path
//    of a directory; each is reported once per run through `warn`, for an
//    unmapped drive with what would map it: the variable, and the DOSBox
//    configuration named by `dosbox_config` (or --dosbox-conf when none
//    is); with HostPathStyle::kWindows an unmapped drive is the host's
//    drive;
//  - a path without a drive lies on the current drive, the mapped drive
//    whose directory holds the current directory (the deepest one): "\X"
//    from its root, "X" from the current directory; when no mapped drive
//    holds the current directory, and for a path that begins with "/"
//    ("\\" with kWindows), it is a host path, absolute when it starts with
//    a separator;
//  - every component that does not exist under its exact name is looked up
//    case-insensitively (ASCII), and a final dot with nothing after it is
//    no part of a name ("FILE." and "FILE" are one name): the name in upper
//    case, then in lower case, and only then the directory's listing, in
//    which among several matches the first in byte order wins;
//  - a component with bytes 0x80-0xFF (code page 437 letters: 0x82 is "é")
//    is looked up under each name that DOS programs on the host give such
//    bytes, in turn: on POSIX the bytes as they are (DOSBox 0.74), then the
//    code page's characters in UTF-8 (DOSBox Staging); with kWindows,
//    where a host name is Unicode, the code page's characters (DOSBox
//    Staging, a DOS box of Windows), then the characters of the host's ANSI
//    code page (DOSBox 0.74, which names files through the ANSI file
//    functions). The first name found wins. Bytes that are no character
//    there are never looked up as U+FFFD;
//  - a component longer than the host allows fails with kNameTooLong.
// Directory listings are read once and kept, so a run that looks up many
// names in one directory reads that directory once. A directory whose
// listing fails for another reason than its absence is said once through
// `warn`, with the system's reason, and a name looked for in it is not
// known to exist or not (Locate says so).
class DosPathTranslator {
 public:
  using Warn = std::function<void(const std::string&)>;
  // `dosbox_config`: the DOSBox configuration whose mounts are in `drives`,
  // if any (a host path).
  // `ansi_code_page`: the host's (kWindows), for the names DOSBox 0.74
  // gives DOS names there.
  DosPathTranslator(HostFileSystem& fs, DriveMap drives, Warn warn, HostPathStyle style = HostPathStyle::kPosix,
                    std::string dosbox_config = {}, AnsiCodePageCharacters ansi_code_page = {});

  // Translates the whole path to the host path of an existing entry; fails
  // with kFileNotFound, kPathNotFound or kInvalidDrive.
  Result<std::string, DosError> Translate(std::string_view dos_path) {
    Result<std::string, TranslationFailure> located = Locate(dos_path);
    if (!located.ok()) return Fail(located.error().error);
    return std::move(located).value();
  }
  // Translate, with the directory that could not be searched when that is
  // why the path was not found.
  Result<std::string, TranslationFailure> Locate(std::string_view dos_path);
  // Translates the directory part only; the last component is left as
  // written (for wildcard searches and for names about to be created).
  Result<HostDirectoryPath, DosError> TranslateDirectory(std::string_view dos_path);
  // The host path under which `dos_path` was looked for: the part that
  // exists as it stands on disk, the rest as written; none when the path
  // lies on a drive without files. For a message about a path that could
  // not be opened.
  std::optional<std::string> HostPathTried(std::string_view dos_path);
  // The drive letter (upper case) of a path that begins with a drive that
  // has no files, the one case in which a translation fails with
  // kInvalidDrive; none for any other path. Asks without warning.
  std::optional<char> DriveWithoutFiles(std::string_view dos_path);
  // The warning lines said so far for drives with no files, by drive
  // letter: the hints that fix them, for repeating at the end of a run.
  std::vector<std::string> ReportedDriveProblems() const;

  // The names in a host directory, sorted in byte order, read once.
  const std::vector<std::string>* Listing(const std::string& host_dir);
  // The host names a DOS name's bytes (code page 437) may stand under, in
  // the order a look-up tries them: the bytes as they are (POSIX), the
  // code page's characters in UTF-8, and on Windows the ANSI code page's
  // characters; a name of ASCII bytes only is itself.
  std::vector<std::string> HostNames(const std::string& name) const;

 private:
  struct DirectoryIndex {
    std::vector<std::string> names;                     // sorted
    std::map<std::string, std::string> by_folded_name;  // lower case -> first name
    std::optional<Errno> unsearchable;                  // why the names could not be read
  };
  struct CurrentDrive {
    char letter;
    std::vector<std::string> components;  // of the current directory, below the drive's root
  };
  struct DriveRootEntry {
    std::optional<std::string> root;  // none: the drive has no files
    std::string problem;              // why it has none, as a warning line
    bool reported = false;
  };
  Result<HostDirectoryPath, TranslationFailure> ResolveDirectory(std::string_view dos_path);
  // `error` for a name not found in host_dir, with host_dir when its
  // listing (read by then) failed.
  TranslationFailure NotFoundIn(const std::string& host_dir, DosError error);
  // The host directory of a drive, checked once; `report` warns (once)
  // when the drive cannot be used.
  std::optional<std::string> DriveRoot(char drive, bool report);
  // Why the entry of `kind` at `path` is no directory, for a drive's
  // problem: " is not a directory", or what a symbolic link leads to.
  std::string WhyNoDirectory(EntryKind kind, const std::string& path);
  const std::optional<CurrentDrive>& FindCurrentDrive();
  static std::string OnCurrentDrive(std::string_view dos_path, const CurrentDrive& drive);
  const DirectoryIndex* Index(const std::string& host_dir);
  struct FoundComponent {
    std::string name;               // as it stands in the directory
    std::optional<EntryKind> kind;  // when the look-up already learnt it
  };
  // Finds `name` in host_dir: each of its host names in turn (HostNames),
  // each exact first, then case-insensitively.
  std::optional<FoundComponent> FindComponent(const std::string& host_dir, const std::string& name);
  std::optional<FoundComponent> FindHostName(const std::string& host_dir, const std::string& name);
  // The start of a DOS path that makes it a host path of its own.
  bool IsHostPath(std::string_view dos_path) const;
  bool IsHostAbsolute(std::string_view host_path) const;

  HostFileSystem& fs_;
  DriveMap drives_;
  Warn warn_;
  HostPathStyle style_;
  std::string dosbox_config_;
  AnsiCodePageCharacters ansi_code_page_;
  char separator_;  // between host path components
  std::map<char, DriveRootEntry> drive_roots_;
  std::optional<CurrentDrive> current_drive_;
  bool current_drive_known_ = false;
  std::map<std::string, DirectoryIndex> listings_;
  std::map<std::string, std::string> resolved_directories_;  // DOS directory -> host directory
};

}  // namespace zundral
