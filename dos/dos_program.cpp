#include "dos/dos_program.h"

#include <algorithm>

namespace zundral {

Result<ProgramEnd, Errno> DosProgram::Run(std::string_view command_line, std::string_view variable) {
  std::string argument(command_line);
  std::replace(argument.begin(), argument.end(), '\0', ' ');
  if (variable.empty()) return runner_.Run(host_path_, argument, environment_);
  // The entry goes in for this start and out again: the block is not built
  // anew for every start.
  const std::string_view name = variable.substr(0, variable.find('=') + 1);
  const auto same = std::find_if(environment_.begin(), environment_.end(),
                                 [&](const std::string& entry) { return entry.starts_with(name); });
  if (same == environment_.end()) {
    environment_.emplace_back(variable);
    Result<ProgramEnd, Errno> result = runner_.Run(host_path_, argument, environment_);
    environment_.pop_back();
    return result;
  }
  std::string kept(variable);
  same->swap(kept);
  Result<ProgramEnd, Errno> result = runner_.Run(host_path_, argument, environment_);
  same->swap(kept);
  return result;
}

}  // namespace zundral
