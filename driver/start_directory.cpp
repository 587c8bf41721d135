/*
 * Makes the requested directory current and hands the one left behind to WithPathsFrom; a failed
 * change becomes an error line.
 */
#include "driver/start_directory.h"

#include "driver/command_line.h"
#include "os/errno_text.h"

namespace zundral {

Result<RunOptions, std::string> StartInDirectory(RunOptions options, HostFileSystem& file_system,
                                                 const ChangeDirectory& change_directory) {
  // Needs options.directory to hold a value.
  const std::string directory = *options.directory;
  // Asked before the change, which replaces the answer.
  const Result<std::string, Errno> start = file_system.CurrentDirectory();
  if (const Status<Errno> changed = change_directory(directory); !changed.ok())
    return Fail("zundral: cannot change to " + directory + ": " + ErrnoText(changed.error()));
  if (start.ok()) return WithPathsFrom(std::move(options), start.value());
  // An unknown old directory fails nothing: the options return unaltered.
  return options;
}

}  // namespace zundral
