/*
 * Cleans a listing entry's name and description before they are reported or handed to the shell,
 * and tests whether the name may be looked up at all.
 */
#include "walk/entry_check.h"

#include <algorithm>

#include "command_tail/command_tail.h"

namespace zundral {

namespace {
constexpr size_t kDescriptionShown = 40;
}

std::string CleanDescription(std::string_view description, DescriptionLength length) {
  std::string cleaned(length == DescriptionLength::kWhole ? description : description.substr(0, kDescriptionShown));
  std::erase(cleaned, '"');
  // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so everything is
  // erased.
  if (length == DescriptionLength::kWhole) cleaned.erase(cleaned.find_last_not_of(' ') + 1);
  return cleaned;
}

std::string CleanFileName(std::string_view file_name) {
  std::string name(file_name);
  std::erase(name, ' ');
  return name;
}

bool NamesDescribableFile(std::string_view download_path, std::string_view file_name) {
  if (file_name.empty() || file_name == "." || file_name == "..") return false;
  if (file_name.find_first_of("\\/:*?") != std::string_view::npos) return false;
  return CommandTailCanCarry(download_path, file_name);
}

}  // namespace zundral
