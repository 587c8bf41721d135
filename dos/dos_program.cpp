/*
 * Each run reuses the stored host path and environment; only the argument is built anew.
 */
#include "dos/dos_program.h"

#include <algorithm>

namespace zundral {

Result<ProgramEnd, Errno> DosProgram::Run(std::string_view command_line) {
  std::string argument(command_line);
  std::replace(argument.begin(), argument.end(), '\0', ' ');
  return runner_.Run(host_path_, argument, environment_);
}

}  // namespace zundral
