/*
 * Decides whether a run may go on with the data-files directory that the board names. On Windows,
 * when that directory's drive has no mapping, the folders from the current directory upwards are
 * searched for the same path, which would show that the board is a copy kept elsewhere. Such a
 * find stops the run with advice on mapping the drive; otherwise the directory's host path is
 * returned.
 */
#include "driver/board_place.h"

#include "dos/cp437.h"
#include "os/ascii_case.h"
#include "os/host_path.h"

namespace zundral {
namespace {

// Windows names compare in any letter case.
bool SameWindowsPath(const std::string& a, const std::string& b) { return AsciiLowerCase(a) == AsciiLowerCase(b); }

// The folder above `path` ("C:\A\B" -> "C:\A", "C:\A" -> "C:\"); none for
// a root.
std::optional<std::string> ParentFolder(const std::string& path) {
  const HostPathParts parts = SplitHostPath(path, HostPathRules::kWindows);
  // An empty part means that there is nothing further up, which ends the caller's climb.
  if (parts.name.empty() || parts.directory.empty()) return std::nullopt;
  return parts.directory;
}

}  // namespace

std::optional<CopiedBoard> FindCopiedBoard(HostFileSystem& fs, const DriveMap& drives,
                                           const std::string& data_files_directory, HostPathStyle host_paths) {
  if (host_paths != HostPathStyle::kWindows) return std::nullopt;
  const std::optional<char> drive = DriveLetterOf(data_files_directory);
  // A mapped drive has already been given its place, so there is nothing to search for.
  if (!drive || drives.contains(*drive)) return std::nullopt;
  std::string below = data_files_directory.substr(2);
  while (!below.empty() && (below.front() == '\\' || below.front() == '/')) below.erase(0, 1);
  while (!below.empty() && (below.back() == '\\' || below.back() == '/')) below.pop_back();
  if (below.empty()) return std::nullopt;
  const Result<std::string, Errno> here = fs.CurrentDirectory();
  if (!here.ok()) return std::nullopt;
  const Result<std::string, Errno> drive_root = fs.CanonicalPath(std::string{*drive, ':', '\\'});
  // From D:\Copy\ZB with `below` as ZB\DATA, the first try is D:\Copy\ZB\ZB\DATA and the next
  // D:\Copy\ZB\DATA; if that is a directory, D:\Copy is the folder that stands in for the drive's
  // root.
  for (std::optional<std::string> folder = here.value(); folder; folder = ParentFolder(*folder)) {
    // Tested before the Stat: at the drive's own root the data directory would be found as well,
    // though the board is then in its proper place and no copy.
    if (drive_root.ok() && SameWindowsPath(*folder, drive_root.value())) return std::nullopt;
    // Code page 437 letters as a DOS box names them on Windows.
    if (fs.Stat(JoinHostPath(*folder, Cp437NameAsUtf8(below), HostPathRules::kWindows)) == EntryKind::kDirectory)
      return CopiedBoard{*drive, *folder};
  }
  return std::nullopt;
}

Result<std::string, RunStop> CheckBoardPlace(RunReport& report, DosFiles& files, const DriveMap& drives,
                                             const std::string& data_files_directory, HostPathStyle host_paths) {
  if (const std::optional<CopiedBoard> copied =
          FindCopiedBoard(files.HostFiles(), drives, data_files_directory, host_paths)) {
    const std::string drive{copied->drive, ':'};
    const std::string message =
        "The board's data files " + data_files_directory + " lie on drive " + drive + ", but this board is a copy in ";
    report.CannotStart({StartUpProblem::Kind::kCannotGoOn, message, copied->copy});
    return Fail(RunStop::Planned(message,
                                 "zundral: set " + DriveVariable(copied->drive) + "=" + copied->copy +
                                     " to run on this copy, or name its DOSBox configuration with --dosbox-conf",
                                 copied->copy));
  }
  std::string directory = data_files_directory;
  // "C:\ZB\" loses its last backslash, but "C:\" keeps it, since "C:" alone means the current
  // directory on that drive.
  if (directory.size() > 1 && directory.back() == '\\' && directory[directory.size() - 2] != ':') directory.pop_back();
  Result<std::string, DosError> folder = files.HostPath(directory);
  // A directory that cannot be resolved does not stop the run here; the caller gets a successful
  // but empty result.
  if (!folder.ok()) return std::string();
  return std::move(folder).value();
}

}  // namespace zundral
