/*
 * Decides whether a run leaves an area out, and with which option as the reason. Names given on
 * the command line are tried first, in their order, then the drives of the download path and of
 * the listing path; the first match ends the search.
 */
#include "walk/area_exclusion.h"

#include "dos/cp437.h"
#include "os/ascii_case.h"

namespace zundral {
namespace {

// The area's name as the sysop sees it: its UTF-8 text, without the
// blanks around it.
std::string ShownAreaName(const std::string& name) {
  std::string shown = Cp437AsUtf8(name);
  const size_t first = shown.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return shown.substr(first, shown.find_last_not_of(' ') - first + 1);
}

std::optional<char> DriveLetterOfDosPath(const std::string& path) {
  if (path.size() < 2 || path[1] != ':') return std::nullopt;
  const char letter = AsciiUpper(path[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

}  // namespace

std::optional<std::string> WhyAreaLeftOut(const AreaExclusions& exclusions, const FileArea& area, int64_t number,
                                          const std::string& listing_path) {
  const std::string name = ShownAreaName(area.name);
  for (const std::string& given : exclusions.areas) {
    if (given == std::to_string(number)) return "--exclude-area " + given;
    // A nameless area can't match by name; without the check, a given name of blanks would match
    // it. Both sides are trimmed and compared as UTF-8.
    if (!name.empty() && SameIgnoringAsciiCase(ShownAreaName(given), name)) return "--exclude-area " + given;
  }
  // A path without a drive letter yields nothing here and so excludes nothing.
  for (const std::optional<char> drive : {DriveLetterOfDosPath(area.download_path), DriveLetterOfDosPath(listing_path)})
    if (drive && exclusions.drives.find(*drive) != std::string::npos) return std::string("--exclude-drive ") + *drive;
  return std::nullopt;
}

std::optional<char> ExcludedDriveLetter(const std::string& given) {
  // "e" and "E:" both give 'E'; "E:\" is too long and gives nothing.
  if (given.size() != 1 && !(given.size() == 2 && given[1] == ':')) return std::nullopt;
  const char letter = AsciiUpper(given[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

}  // namespace zundral
