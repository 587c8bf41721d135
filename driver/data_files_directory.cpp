#include "driver/data_files_directory.h"

#include "bbsdata/status_file.h"

namespace zundral {

PhaseStatus FindDataFilesDirectory(RunContext& run) {
  Result<std::string, StatusFileError> directory = ReadDataFilesDirectory(run.dos);
  if (directory.ok()) {
    run.data_files_directory = std::move(directory).value();
    return {};
  }
  Console& console = run.console;
  std::string reason;
  if (directory.error() == StatusFileError::kMissing) {
    reason = "Could Not Find STATUS.DAT File...";
    console.WriteLine(reason);
    console.WriteLine();
    console.WriteLine("You must run ZUNDRAL from your main BBS directory");
    console.WriteLine();
  } else {
    reason = "Could Not Read STATUS.DAT File...";
    console.WriteLine(reason);
    console.WriteLine();
  }
  console.RestoreNormalColour();
  return Fail(RunStop::Planned(reason));
}

}  // namespace zundral
