/*
 * Tallies, per DOS drive, what a board's own files place there. STATUS.DAT yields the data-files
 * directory, which in turn locates UPLOADS.DAT, whose areas are then counted one by one. Failures
 * after STATUS.DAT is found do not discard the result: they are told in `problem` beside whatever
 * was gathered up to then.
 */
#include "driver/board_drives.h"

#include "bbsdata/area_list.h"
#include "bbsdata/status_file.h"
#include "os/host_path.h"
#include "walk/listing_walk.h"

namespace zundral {
namespace {

// Looking up a letter creates its entry, so `drives` holds just the letters that some path has
// named.
DriveUse& UseOf(BoardDrives& board, std::string_view dos_path) {
  const std::optional<char> letter = DriveLetterOf(dos_path);
  return letter ? board.drives[*letter] : board.without_letter;
}

}  // namespace

std::optional<BoardDrives> ReadBoardDrives(DosFiles& files, const AreaExclusions& left_out) {
  Result<std::string, StatusFileError> directory = ReadDataFilesDirectory(files);
  // Only a missing STATUS.DAT means that there is no board; any other failure returns a board with
  // its problem set.
  if (!directory.ok() && directory.error() == StatusFileError::kMissing) return std::nullopt;
  BoardDrives board;
  if (!directory.ok()) {
    board.problem = "Could Not Read STATUS.DAT File...";
    return board;
  }
  board.data_files_directory = std::move(directory).value();
  UseOf(board, board.data_files_directory).data_files = true;

  const std::string list_path = board.data_files_directory + "UPLOADS.DAT";
  int64_t areas = 0;
  const Status<AreaListFault> read =
      ForEachArea(files, list_path, {.visit = [&](const FileArea& area) {
                    // Counted before the exclusion check, which is thereby given the area's number
                    // starting from 1.
                    ++areas;
                    DriveUse& use = UseOf(board, area.download_path);
                    ++use.areas;
                    if (area.listing_in_download_directory) ++use.listings;
                    const std::string listing_path = ListingPath({{}, board.data_files_directory}, area);
                    if (!left_out.empty() && WhyAreaLeftOut(left_out, area, areas, listing_path)) ++use.left_out;
                    return true;
                  }});
  if (!read.ok() && read.error().kind == AreaListFault::Kind::kNotOpened) {
    board.problem = "Could not access " + list_path;
    // A missing file by where it was looked for; one that is there was
    // named with the system's reason.
    if (!files.HostPath(list_path).ok())
      if (const std::optional<std::string> tried = files.HostPathTried(list_path))
        board.problem += " (looked for as " + *tried + ")";
    return board;
  }
  // Set even when the reading broke off partway: it then counts the areas visited before the
  // fault, and `problem` tells why it stopped.
  board.areas = areas;
  if (!read.ok())
    board.problem = read.error().kind == AreaListFault::Kind::kStrayBytes ? list_path + " ends within a record"
                                                                          : "Could not read " + list_path;
  return board;
}

}  // namespace zundral
