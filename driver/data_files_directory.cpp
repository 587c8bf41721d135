/*
 * Looks up the data-files directory and, on failure, writes a message, restores the console colour
 * and returns a planned stop whose reason is the first line shown.
 */
#include "driver/data_files_directory.h"

#include "bbsdata/status_file.h"

namespace zundral {

Result<std::string, RunStop> FindDataFilesDirectory(Console& console, DosFiles& files) {
  Result<std::string, StatusFileError> directory = ReadDataFilesDirectory(files);
  if (directory.ok()) return std::move(directory).value();
  std::string reason;
  if (directory.error() == StatusFileError::kMissing) {
    reason = "Could Not Find STATUS.DAT File...";
    console.WriteLine(reason);
    console.WriteLine();
    console.WriteLine("You must run ZUNDRAL from your main BBS directory");
    console.WriteLine();
  } else {
    // Any error other than a missing file ends here, without the hint about the directory.
    reason = "Could Not Read STATUS.DAT File...";
    console.WriteLine(reason);
    console.WriteLine();
  }
  console.RestoreNormalColour();
  return Fail(RunStop::Planned(reason));
}

}  // namespace zundral
