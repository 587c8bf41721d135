/*
 * Builds the lines of the drive listing, either over the whole alphabet or grouped by what a board
 * uses. Both entry points hand letters to one DriveLister, which sends each drive's root through
 * the path translator and catches its warning in a shared field. Append turns that into lines and
 * a verdict, and the caller decides whether the verdict counts towards has_problem. Since the
 * translator checks a drive at its first use, each listing makes its own lister and gives it no
 * letter twice.
 */
#include "driver/drive_listing.h"

#include "report/count_text.h"

namespace zundral {
namespace {

std::string WithoutProgramName(std::string line) {
  // 9 is the length of "zundral: ", blank included; a line without that prefix passes unchanged.
  if (line.starts_with("zundral: ")) line.erase(0, 9);
  return line;
}

// Lists drives one by one, judging each with the run's own translator.
class DriveLister {
 public:
  DriveLister(const DriveMap& drives, HostFileSystem& fs, HostPathStyle style)
      : drives_(drives),
        fs_(fs),
        style_(style),
        // The translator checks a drive when a path first uses it, and says
        // why it cannot use it through its warning.
        paths_(
            fs, drives, [this](const std::string& warning) { problem_ = warning; }, style) {}

  // Whether a run can find files on the drive without its being mapped: a
  // Windows drive of that letter.
  bool IsHostDrive(char letter) const {
    return !drives_.contains(letter) && style_ == HostPathStyle::kWindows &&
           fs_.Stat(std::string{letter, ':', '\\'}) == EntryKind::kDirectory;
  }
  bool Lists(char letter) const { return drives_.contains(letter) || IsHostDrive(letter); }

  // The drive's lines; returns whether it has a problem.
  bool Append(char letter, std::vector<std::string>& lines, const std::string& used_by = {}) {
    const std::string root{letter, ':', '\\'};
    const auto mapping = drives_.find(letter);
    // Cleared first, or a drive without a warning would show the problem of the drive before it.
    // The translated path itself is not needed, only the warning the call may raise.
    problem_.clear();
    (void)paths_.TranslateDirectory(root);
    const std::string head{letter, ':', ' '};
    if (mapping != drives_.end()) {
      lines.push_back(head + LexicallyNormalHostPath(mapping->second.directory, style_));
      lines.push_back("   from " + mapping->second.source);
    } else if (style_ == HostPathStyle::kWindows) {
      lines.push_back(head + root);
      lines.push_back("   from Windows drive");
    } else {
      lines.push_back(head + "not mapped");
    }
    if (!used_by.empty()) lines.push_back("   used by " + used_by);
    // A value that ends in blanks (kept so, on POSIX) is a problem of its
    // own, named before what the translator found.
    bool has_problem = false;
    if (mapping != drives_.end() && mapping->second.note_is_problem) {
      lines.push_back("   problem: " + WithoutProgramName(mapping->second.note));
      has_problem = true;
    }
    // Both problem lines can appear for one drive, and either is enough to return true.
    if (problem_.empty()) return has_problem;
    lines.push_back("   problem: " + WithoutProgramName(problem_));
    return true;
  }

 private:
  const DriveMap& drives_;
  HostFileSystem& fs_;
  HostPathStyle style_;
  // Declared before paths_ so that it exists when the translator is built. The translator's
  // callback holds `this`, so a copied lister would write into the original's field.
  std::string problem_;
  DosPathTranslator paths_;
};

// "the data files, 3 areas (1 keeps its listing there)".
std::string UsedBy(const DriveUse& use) {
  // With data files, 3 areas, 1 listing and 2 left out: "the data files, 3 areas (1 keeps its
  // listing there), 2 left out". Empty when nothing uses the drive, and Append then drops its
  // "used by" line.
  std::string text = use.data_files ? "the data files" : "";
  if (use.areas != 0) {
    if (!text.empty()) text += ", ";
    text += CountOf(use.areas, "area", "areas");
    if (use.listings != 0)
      text += " (" + WithThousandsSeparators(use.listings) + (use.listings == 1 ? " keeps its" : " keep their") +
              " listing there)";
    if (use.left_out != 0) text += ", " + WithThousandsSeparators(use.left_out) + " left out";
  }
  return text;
}

}  // namespace

DriveListing ListDrives(const DriveMap& drives, HostFileSystem& fs, HostPathStyle style) {
  DriveListing listing;
  DriveLister lister(drives, fs, style);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (lister.Lists(letter) && lister.Append(letter, listing.lines)) listing.has_problem = true;
  }
  // Having no drive at all is not a problem: has_problem stays false.
  if (listing.lines.empty()) {
    listing.lines = {"No drive is mapped: set ZUNDRAL_DRIVE_<X> or name a DOSBox configuration", "with --dosbox-conf."};
  }
  return listing;
}

DriveListing ListBoardDrives(const BoardDrives& board, const DriveMap& drives, HostFileSystem& fs, HostPathStyle style,
                             std::string_view left_out_drives) {
  DriveListing listing;
  std::vector<std::string>& lines = listing.lines;
  DriveLister lister(drives, fs, style);
  std::string head = "The board in this directory";
  if (!board.data_files_directory.empty()) head += ": data files in " + board.data_files_directory;
  // Tests whether a count is present, not its value, so a count of zero is still shown.
  if (board.areas) head += ", " + CountOf(*board.areas, "area", "areas");
  lines.push_back(head);
  if (!board.drives.empty()) lines.push_back("Drives the board uses:");
  for (const auto& [letter, use] : board.drives) {
    const bool left_out = left_out_drives.find(letter) != std::string_view::npos;
    // With 2 areas, both left out, and no data files this is true; the test for zero areas keeps 0
    // == 0 from counting as left out.
    const bool all_left_out = left_out || (!use.data_files && use.areas != 0 && use.left_out == use.areas);
    // Append stands first in the condition because it also writes the lines, which a left-out
    // drive needs too.
    if (lister.Append(letter, lines, UsedBy(use)) && !all_left_out) listing.has_problem = true;
    if (left_out)
      lines.push_back(std::string("   left out: --exclude-drive ") + letter);
    else if (all_left_out)
      lines.push_back("   left out: every area on it");
  }
  if (board.without_letter.data_files || board.without_letter.areas != 0) {
    lines.push_back("Paths without a drive letter, on the current drive: " + UsedBy(board.without_letter));
  }
  bool others = false;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (board.drives.contains(letter) || !lister.Lists(letter)) continue;
    if (!others) lines.push_back("Drives the board does not use:");
    // The heading goes out once, before the first such drive. Append's verdict is dropped below,
    // as a fault on a drive the board does not use must not set has_problem.
    others = true;
    (void)lister.Append(letter, lines);
  }
  if (!board.problem.empty()) {
    lines.push_back("problem: " + board.problem);
    listing.has_problem = true;
  }
  return listing;
}

}  // namespace zundral
