#pragma once

#include <string>

#include "dos/dos_files.h"
#include "dos/drive_map.h"
#include "driver/run_stop.h"
#include "report/run_report.h"

namespace zundral {

// Where a board copied to another folder lies: `copy` holds, below it, the
// data-files directory that STATUS.DAT names on `drive`.
struct CopiedBoard {
  char drive;        // the drive of the data-files directory, upper case
  std::string copy;  // the host folder that stands for the drive's root
};

// Whether the board in the current directory was copied away from the
// drive its own paths name, so that they lead to another board's files.
// Only with Windows paths, and only for a data-files directory on a drive
// letter that nothing maps (the host's own drive): from the current
// directory upwards to the root of its drive, the first folder that is the
// drive's own root ends the search (the board is in place), and the first
// that holds the data-files directory's path below it is the copy. A
// mapped drive, a path without a drive letter, or no such folder: none.
std::optional<CopiedBoard> FindCopiedBoard(HostFileSystem& fs, const DriveMap& drives,
                                           const std::string& data_files_directory, HostPathStyle host_paths);

// The host folder of the data-files directory, after the check above: for
// a copied board the report says so and the run stops, with a hint that
// names the variable to set. Empty when the folder is not found (the walk
// then says what it could not open).
Result<std::string, RunStop> CheckBoardPlace(RunReport& report, DosFiles& files, const DriveMap& drives,
                                             const std::string& data_files_directory, HostPathStyle host_paths);

}  // namespace zundral
