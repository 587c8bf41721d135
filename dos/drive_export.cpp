/*
 * Copies each mapped drive's variable into the process environment with setenv, stopping at the
 * first failure.
 */
#include "dos/drive_export.h"

#include <errno.h>
#include <stdlib.h>

#include "dos/drive_environment.h"

namespace zundral {

Status<Errno> ExportDriveVariables(const Environment& env, const DriveMap& drives) {
  for (const auto& [drive, directory] : drives) {
    const std::string name = DriveVariable(drive);
    const std::optional<std::string> value = env.Get(name);
    // Replaces an existing value; variables set before a failure stay set.
    if (value && setenv(name.c_str(), value->c_str(), 1) != 0) return Fail(Errno{errno});
  }
  return {};
}

}  // namespace zundral
