#include "dos/dos_program.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zundral {

Result<ProgramEnd, Errno> DosProgram::Run(std::string_view command_line, std::span<const std::string> variables) {
  std::string argument(command_line);
  std::replace(argument.begin(), argument.end(), '\0', ' ');
  // The entries go in for this start and out again: the block is not built
  // anew for every start.
  const size_t size_before = environment_.size();
  std::vector<std::pair<size_t, std::string>> replaced;  // place and entry held before
  for (const std::string& variable : variables) {
    const std::string_view name = std::string_view(variable).substr(0, variable.find('=') + 1);
    const auto same = std::find_if(environment_.begin(), environment_.end(),
                                   [&](const std::string& entry) { return entry.starts_with(name); });
    if (same == environment_.end()) {
      environment_.push_back(variable);
    } else {
      replaced.emplace_back(static_cast<size_t>(same - environment_.begin()), variable);
      same->swap(replaced.back().second);
    }
  }
  Result<ProgramEnd, Errno> result = runner_.Run(host_path_, argument, environment_);
  for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) environment_[it->first].swap(it->second);
  environment_.resize(size_before);
  return result;
}

}  // namespace zundral
