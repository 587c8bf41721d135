#include "walk/entry_check.h"

#include <algorithm>

namespace zundral {

namespace {
constexpr size_t kDescriptionShown = 40;
}

std::string CleanDescription(std::string_view description) {
  std::string cleaned(description.substr(0, kDescriptionShown));
  std::erase(cleaned, '"');
  return cleaned;
}

std::string CleanFileName(std::string_view file_name) {
  std::string name(file_name);
  std::erase(name, ' ');
  return name;
}

namespace {
bool HoldsQuoteOrControlByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c == '"' || static_cast<unsigned char>(c) < ' '; });
}
}  // namespace

bool NamesDescribableFile(std::string_view download_path, std::string_view file_name) {
  if (file_name.empty() || file_name == "." || file_name == "..") return false;
  if (file_name.find_first_of("\\/:*?") != std::string_view::npos) return false;
  if (!download_path.empty() && download_path.front() == ' ') return false;
  return !HoldsQuoteOrControlByte(download_path) && !HoldsQuoteOrControlByte(file_name);
}

}  // namespace zundral
