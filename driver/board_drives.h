#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "dos/dos_files.h"
#include "walk/area_exclusion.h"

namespace zundral {

// What a board's paths put on one drive.
struct DriveUse {
  bool data_files = false;  // the data-files directory: UPLOADS.DAT and the listings kept there
  int64_t areas = 0;        // areas whose download directory lies there
  int64_t listings = 0;     // of those, the areas that keep their listing in it
  int64_t left_out = 0;     // of those, the areas left out on purpose (--exclude-area, --exclude-drive)
  friend bool operator==(const DriveUse&, const DriveUse&) = default;
};

// The drives a board's own files name: the data-files directory from
// STATUS.DAT and every area's download directory from UPLOADS.DAT.
struct BoardDrives {
  std::string data_files_directory;  // as STATUS.DAT names it, ending in a backslash
  std::optional<int64_t> areas;      // the areas read; none when UPLOADS.DAT was not opened
  std::map<char, DriveUse> drives;   // by upper-case letter
  DriveUse without_letter;           // paths on the current drive ("\FILES", "FILES")
  // Why STATUS.DAT or UPLOADS.DAT could not be read whole, as the run says
  // it; empty when they could.
  std::string problem;
};

// Reads STATUS.DAT in the current directory and the area list it leads to,
// as a run reads them; std::nullopt when there is no STATUS.DAT here.
// `left_out`: the areas a run would leave out, counted as such.
std::optional<BoardDrives> ReadBoardDrives(DosFiles& files, const AreaExclusions& left_out = {});

}  // namespace zundral
