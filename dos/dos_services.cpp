/*
 * Each call first asks the shared translator for the host path of its DOS name. When that fails,
 * the existence test still tries the name as a pattern, while the others give up. Opening a file
 * reports DOS error numbers, the program calls errno values.
 */
#include "dos/dos_services.h"

#include <algorithm>
#include <cerrno>

#include "dos/dos_wildcard.h"

namespace zundral {

bool DosServices::FileExists(std::string_view name) {
  // A name that exists as written, even one holding "*", is found here without a pattern search.
  if (paths_.Translate(name).ok()) return true;
  // A pattern in the last component: search its directory.
  const Result<HostDirectoryPath, DosError> search = paths_.TranslateDirectory(name);
  if (!search.ok() || !HasWildcard(search->last_component)) return false;
  const std::vector<std::string>* names = paths_.Listing(search->directory);
  // An unreadable directory gives an empty list, so the answer is false.
  return std::any_of(names->begin(), names->end(),
                     [&](const std::string& entry) { return DosNameMatches(search->last_component, entry); });
}

Result<std::unique_ptr<HostFile>, DosError> DosServices::OpenForReading(std::string_view name) {
  const Result<std::string, DosError> host = paths_.Translate(name);
  if (!host.ok()) return Fail(host.error());
  Result<std::unique_ptr<HostFile>, Errno> file = fs_.OpenForReading(host.value());
  if (!file.ok()) return Fail(DosErrorFromErrno(file.error()));
  return std::move(file).value();
}

Result<ProgramEnd, Errno> DosServices::RunProgram(std::string_view program, std::string_view command_line) {
  const Result<std::string, DosError> host = paths_.Translate(program);
  // The DOS error is dropped: an unmapped drive (15) also comes back as ENOENT.
  if (!host.ok()) return Fail(Errno{ENOENT});
  std::string argument(command_line);
  std::replace(argument.begin(), argument.end(), '\0', ' ');
  return runner_.Run(host.value(), argument);
}

Status<Errno> DosServices::CheckProgramRunnable(std::string_view program) {
  const Result<std::string, DosError> host = paths_.Translate(program);
  if (!host.ok()) return Fail(Errno{ENOENT});
  return runner_.CheckRunnable(host.value());
}

}  // namespace zundral
