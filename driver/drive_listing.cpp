#include "driver/drive_listing.h"

#include "dos/dos_path.h"

namespace zundral {

std::vector<std::string> DriveListing(const DriveMap& drives, HostFileSystem& fs) {
  if (drives.empty()) {
    return {"No drive is mapped: set ZUNDRAL_DRIVE_<X> or name a DOSBox configuration",
            "with --dosbox-conf."};
  }
  std::vector<std::string> lines;
  // The translator checks a drive when a path first uses it, and says why
  // it cannot use it through its warning.
  std::string problem;
  DosPathTranslator paths(fs, drives, [&](const std::string& warning) { problem = warning; });
  for (const auto& [letter, mapping] : drives) {
    problem.clear();
    (void)paths.TranslateDirectory(std::string{letter, ':', '\\'});
    lines.push_back(std::string{letter, ':', ' '} + mapping.directory);
    lines.push_back("   from " + mapping.source);
    if (problem.starts_with("zundral: ")) problem.erase(0, 9);
    if (!problem.empty()) lines.push_back("   problem: " + problem);
  }
  return lines;
}

}  // namespace zundral
