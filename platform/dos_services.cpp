/*
 * Offers file lookup, opening and program start by DOS name. Each service first translates the
 * name through paths_, then works on the host path with fs_, runner_ or a directory listing.
 */
#include "platform/dos_services.h"

#include <algorithm>
#include <cerrno>

#include "platform/dos_wildcard.h"

namespace zundral {

bool DosServices::EXIST(std::string_view name) {
  // The literal name goes first, so an entry whose real name holds wildcard characters is found
  // without a search. Directories count as existing too.
  const HostPath exact = paths_.Translate(name);
  if (exact.error == 0) return true;
  if (!HasWildcard(exact.last_component)) return false;
  // A pattern in the last component: search its directory.
  const HostPath search = paths_.TranslateDirectory(name);
  if (search.error != 0) return false;
  const std::vector<std::string>* names = paths_.Listing(search.directory);
  return std::any_of(names->begin(), names->end(),
                     [&](const std::string& entry) { return DosNameMatches(search.last_component, entry); });
}

DosServices::OpenResult DosServices::OpenForReading(std::string_view name) {
  OpenResult result;
  const HostPath host = paths_.Translate(name);
  if (host.error != 0) {
    result.error = host.error;
    return result;
  }
  int error = 0;
  result.file = fs_.OpenForReading(host.path, error);
  // Translation errors above are DOS numbers already; only the errno from opening needs mapping.
  if (!result.file) result.error = DosErrorFromErrno(error);
  return result;
}

ExecResult DosServices::EXEC(std::string_view program, std::string_view command_line) {
  const HostPath host = paths_.Translate(program);
  // Any translation failure, an unmapped drive included, is reported as ENOENT.
  if (host.error != 0) return ExecResult{ExecResult::Kind::kNotStarted, ENOENT};
  std::string argument(command_line);
  // Each NUL becomes one blank, so the argument keeps its length.
  std::replace(argument.begin(), argument.end(), '\0', ' ');
  return runner_.Run(host.path, argument);
}

}  // namespace zundral
