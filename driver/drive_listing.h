#pragma once

#include <string>
#include <vector>

#include "dos/dos_path.h"
#include "dos/drive_map.h"
#include "driver/board_drives.h"
#include "os/host_file_system.h"

namespace zundral {

// The answer of `zundral --drives`: for every drive a run can use or is
// told to use, a line with its letter and host directory (lexically
// normalised), a line with where it came from, and a line with the problem
// that keeps the drive from being used, if any (checked by the run's own
// path translator, by the host's rules); or the lines saying that no drive
// is mapped. With Windows paths the letters that nothing maps and that are
// Windows drives are listed as themselves. Host directories are the host's
// bytes (UTF-8), not code page 437: the lines go out as they are, not
// through the console.
struct DriveListing {
  std::vector<std::string> lines;
  bool has_problem = false;  // some drive that counts cannot be used
};

DriveListing ListDrives(const DriveMap& drives, HostFileSystem& fs, HostPathStyle style);

// The answer in a board's main directory: first the drives the board's
// paths use, each with what uses it (the data files, how many areas) and
// "not mapped" for one that nothing maps, then the paths without a drive
// letter, then the other drives as ListDrives lists them, then why the
// board's files could not be read whole. has_problem: a drive the board
// uses cannot be used, or its files could not be read.
// A drive left out on purpose (`left_out_drives`, upper-case letters) says
// so, and its problem does not count; so does a drive whose every area is
// left out and that holds no data files.
DriveListing ListBoardDrives(const BoardDrives& board, const DriveMap& drives, HostFileSystem& fs, HostPathStyle style,
                             std::string_view left_out_drives = {});

}  // namespace zundral
