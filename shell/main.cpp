// The 4DOS shell stand-in: carries out the command tail that the description
// command hands it, recording descriptions in DESCRIPT.ION files.
#include <csignal>
#include <optional>
#include <string>

#include "command_tail/command_tail.h"
#include "descript_ion/descript_ion_hint.h"
#include "dos/dos_path.h"
#include "dos/drive_map.h"
#include "os/host_platform.h"
#include "shell/describe_command.h"
#include "shell/host_shell_platform.h"
#include "store/host_directory_store.h"

int main(int argc, char** argv) {
  // A write past the file size limit then fails with EFBIG, which is
  // reported, instead of ending the process.
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  zundral::HostFileSystemOfThisHost file_system;
  zundral::EnvironmentOfThisHost environment;
  // An unmapped drive is named in the one error line for that name, so the
  // translator's own warning is not written as a second line.
  zundral::DosPathTranslator translator(
      file_system, zundral::DriveMapFromVariables(environment), [](const std::string&) {},
      zundral::kHostHasDriveLetters ? zundral::HostPathStyle::kWindows : zundral::HostPathStyle::kPosix, {},
      zundral::AnsiCodePageOfThisHost());
  zundral::DirectoryStoreOfThisHost store;
  const std::string tail = zundral::OwnCommandTail(argc, argv);
  const std::optional<std::string> quiet = environment.Get(zundral::kQuietShellVariable);
  // What the run knew of the folder's DESCRIPT.ION; checked against the
  // file before it is used.
  std::optional<zundral::DescriptIonHint> hint;
  if (const std::optional<std::string> text = environment.Get(zundral::kDescriptIonHintVariable);
      text && !text->empty())
    hint = zundral::ReadDescriptIonHint(*text);
  return zundral::RunCommandTail(tail, translator, store, zundral::WriteErrorLine, quiet && !quiet->empty(),
                                 std::move(hint));
}
