#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dos/dos_path.h"
#include "dos/dos_error.h"
#include "os/host_file_system.h"
#include "os/program_runner.h"
#include "os/result.h"

namespace zundral {

// The DOS services the logic calls, on top of the host: the existence test,
// opening a file for reading, and starting a program. Every name is a DOS
// path and goes through the one path translator.
class DosServices {
 public:
  DosServices(DosPathTranslator& paths, HostFileSystem& fs, ProgramRunner& runner)
      : paths_(paths), fs_(fs), runner_(runner) {}

  // True iff a directory search finds an entry of any kind matching the last
  // component; "*" and "?" in it match as DOS matches names.
  bool FileExists(std::string_view name);

  Result<std::unique_ptr<HostFile>, DosError> OpenForReading(std::string_view name);

  // Starts the program (a DOS path) with the command line as its one
  // argument and waits for it; a NUL byte, which no argument can hold, goes
  // as a blank. A program path that cannot be translated is not started
  // (ENOENT).
  Result<ProgramEnd, Errno> RunProgram(std::string_view program, std::string_view command_line);
  // Whether the program (a DOS path) can be started here; see
  // ProgramRunner::CheckRunnable. A path that cannot be translated gives
  // ENOENT.
  Status<Errno> CheckProgramRunnable(std::string_view program);

 private:
  DosPathTranslator& paths_;
  HostFileSystem& fs_;
  ProgramRunner& runner_;
};

}  // namespace zundral
