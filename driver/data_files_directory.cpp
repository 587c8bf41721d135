/*
 * Turns the outcome of ReadDataFilesDirectory into either the directory or a planned stop, and
 * reports the problem before the stop is returned.
 */
#include "driver/data_files_directory.h"

#include "bbsdata/status_file.h"
#include "dos/host_text.h"

namespace zundral {

Result<std::string, RunStop> FindDataFilesDirectory(RunReport& report, DosFiles& files) {
  Result<std::string, StatusFileError> directory = ReadDataFilesDirectory(files);
  if (directory.ok()) return std::move(directory).value();
  if (directory.error() == StatusFileError::kMissing) {
    const std::string reason = "Could Not Find STATUS.DAT File...";
    report.CannotStart({StartUpProblem::Kind::kNotInBbsDirectory, reason});
    // Where it was looked for: the current directory, whatever the drives.
    const Result<std::string, Errno> here = files.HostFiles().CurrentDirectory();
    // With no current directory to name, the stop carries the reason alone, without the hint.
    if (!here.ok()) return Fail(RunStop::Planned(reason));
    return Fail(RunStop::Planned(reason, "zundral: no STATUS.DAT in " + ShowHostText(here.value())));
  }
  // Every error other than kMissing ends here, so STATUS.DAT is not called missing.
  const std::string reason = "Could Not Read STATUS.DAT File...";
  report.CannotStart({StartUpProblem::Kind::kCannotGoOn, reason});
  return Fail(RunStop::Planned(reason));
}

}  // namespace zundral
