#include "driver/drive_listing.h"

namespace zundral {

DriveListing ListDrives(const DriveMap& drives, HostFileSystem& fs, HostPathStyle style) {
  DriveListing listing;
  // The translator checks a drive when a path first uses it, and says why
  // it cannot use it through its warning.
  std::string problem;
  DosPathTranslator paths(
      fs, drives, [&](const std::string& warning) { problem = warning; }, style);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string root{letter, ':', '\\'};
    const auto mapping = drives.find(letter);
    const bool mapped = mapping != drives.end();
    // A Windows drive that nothing maps is the drive itself.
    if (!mapped && (style != HostPathStyle::kWindows || fs.Stat(root) != EntryKind::kDirectory)) continue;
    problem.clear();
    (void)paths.TranslateDirectory(root);
    listing.lines.push_back(std::string{letter, ':', ' '} + (mapped ? mapping->second.directory : root));
    listing.lines.push_back("   from " + (mapped ? mapping->second.source : std::string("Windows drive")));
    if (problem.starts_with("zundral: ")) problem.erase(0, 9);
    if (!problem.empty()) {
      listing.lines.push_back("   problem: " + problem);
      listing.has_problem = true;
    }
  }
  if (listing.lines.empty()) {
    listing.lines = {"No drive is mapped: set ZUNDRAL_DRIVE_<X> or name a DOSBox configuration", "with --dosbox-conf."};
  }
  return listing;
}

}  // namespace zundral
