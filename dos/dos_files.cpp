#include "dos/dos_files.h"

#include <algorithm>
#include <cerrno>

#include "dos/dos_wildcard.h"

namespace zundral {

bool DosFiles::FileExists(std::string_view name) {
  if (paths_.Translate(name).ok()) return true;
  // A pattern in the last component: search its directory.
  const Result<HostDirectoryPath, DosError> search = paths_.TranslateDirectory(name);
  if (!search.ok() || !HasWildcard(search->last_component)) return false;
  const std::vector<std::string>* names = paths_.Listing(search->directory);
  return std::any_of(names->begin(), names->end(),
                     [&](const std::string& entry) { return DosNameMatches(search->last_component, entry); });
}

Result<std::unique_ptr<HostFile>, DosError> DosFiles::OpenForReading(std::string_view name) {
  const Result<std::string, DosError> host = paths_.Translate(name);
  if (!host.ok()) return Fail(host.error());
  Result<std::unique_ptr<HostFile>, Errno> file = fs_.OpenForReading(host.value());
  if (!file.ok()) {
    // Said once here, where the host path is known; the caller's report
    // names the DOS path and what the run does without the file.
    if ((file.error() == kNotARegularFile || file.error() == Errno{ENXIO}) && warn_)
      warn_("zundral: " + host.value() + " is not a regular file (a FIFO, a device or a socket) and is not read");
    else if (file.error() == Errno{EISDIR} && warn_)
      warn_("zundral: " + host.value() + " is a directory and is not read");
    return Fail(DosErrorFromErrno(file.error()));
  }
  return std::move(file).value();
}

}  // namespace zundral
