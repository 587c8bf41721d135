/*
 * Asks the wrapped environment first and turns to the drive map only for an unset or empty drive
 * variable.
 */
#include "dos/drive_environment.h"

namespace zundral {

namespace {
constexpr std::string_view kPrefix = "ZUNDRAL_DRIVE_";
}  // namespace

std::string DriveVariable(char drive) { return std::string(kPrefix) + drive; }

std::optional<std::string> DriveEnvironment::Get(const std::string& name) const {
  std::optional<std::string> value = real_.Get(name);
  // The exact length makes back() the drive letter; ZUNDRAL_DRIVE_CD passes through unchanged.
  if ((value && !value->empty()) || name.size() != kPrefix.size() + 1 || !name.starts_with(kPrefix)) return value;
  auto it = drives_.find(name.back());
  if (it == drives_.end()) return value;
  return it->second;
}

}  // namespace zundral
