/*
 * Turns the events of a run into coloured lines on the console. The banner's closing empty line is
 * held back in banner_line_pending_: DataFiles writes its own line in that place, and the methods
 * that may come next instead call EndBanner to write it. Within a listing, a file's line comes
 * first and Description adds an indented line below it where there is something to say. Names of
 * areas left out are gathered along the way and handed to the summary at the end.
 */
#include "report/console_report.h"

#include <string>

#include "os/errno_text.h"
#include "report/count_text.h"
#include "report/summary.h"
#include "report/title_banner.h"
#include "zundral/version.h"

namespace zundral {
namespace {

// Two blanks and a full DOS name of 12 characters, such as LONGNAME.ZIP, fill the first 14
// columns, so the equals signs of such names and shorter ones line up.
constexpr int kReportColumn = 15;

// Two blanks and the name in white, " = " in light gray at column 15.
void WriteFileReportStart(Console& console, std::string_view file_name) {
  console.SetColour(Colour::kWhite);
  console.Write("  " + std::string(file_name));
  console.SetColour(Colour::kLightGray);
  // The current row is passed back in, so that only the column changes.
  console.MoveCursor(kReportColumn, console.CursorRow());
  console.Write(" = ");
}

// What a file or listing on a drive with no files gets in place of its
// state.
std::string DriveNotMapped(char drive) { return std::string("Drive ") + drive + ": Not Mapped"; }

}  // namespace

void ConsoleReport::Banner() {
  // The banner's empty line waits: the data files' line takes its place.
  WriteTitleBanner(console_, "ZUNDRAL", "4DOS File Description Generator For Telegard", ZUNDRAL_VERSION, clear_screen_,
                   false);
  banner_line_pending_ = true;
}

// Clears the flag before writing, so a second call does nothing. That lets each caller use it
// without knowing whether another method has already ended the banner.
void ConsoleReport::EndBanner() {
  if (!banner_line_pending_) return;
  banner_line_pending_ = false;
  console_.WriteLine();
}

// Explains on the console why the run cannot begin. Host paths go through WriteHostText, apart
// from the program's own text, so that they appear as the host spells them. Each case leaves the
// switch by break, so the colour is restored after all of them.
void ConsoleReport::CannotStart(const StartUpProblem& problem) {
  EndBanner();
  switch (problem.kind) {
    case StartUpProblem::Kind::kNoShellDirectory:
      // The DOS program's usage only where it would show it: a run
      // with no option at all. A run with options is zundral's own.
      if (problem.options_given) {
        console_.WriteLine("Usage: zundral [OPTION]... SHELL_DIRECTORY");
        if (!problem.host_text.empty()) {
          console_.Write("Example: zundral ");
          console_.WriteHostText(problem.host_text);
          console_.WriteLine();
        }
        console_.WriteLine("Try 'zundral --help' for more.");
        break;
      }
      console_.WriteLine("USAGE:   ZUNDRAL [Path to 4DOS files]");
      console_.WriteLine();
      console_.WriteLine("EXAMPLE: ZUNDRAL C:\\4DOS");
      console_.WriteLine();
      if (problem.host_text.empty()) {
        console_.WriteLine("Try 'zundral --help' for more.");
      } else {
        console_.Write("Try 'zundral --help' for more; the stand-in that came with zundral is in ");
        console_.WriteHostText(problem.host_text);
        console_.WriteLine();
      }
      break;
    case StartUpProblem::Kind::kCannotGoOn:
      // The text and the host path after it form one line; with no path the text stands alone.
      console_.Write(problem.text);
      if (!problem.host_text.empty()) console_.WriteHostText(problem.host_text);
      console_.WriteLine();
      console_.WriteLine();
      break;
    case StartUpProblem::Kind::kShellNotRunnable:
      console_.WriteLine(problem.text);
      if (!problem.host_text.empty()) {
        console_.Write("Use the 4DOS stand-in in ");
        console_.WriteHostText(problem.host_text);
        console_.WriteLine();
      }
      console_.WriteLine();
      break;
    case StartUpProblem::Kind::kNotInBbsDirectory:
      console_.WriteLine(problem.text);
      console_.WriteLine();
      console_.WriteLine("You must run ZUNDRAL from your main BBS directory");
      console_.WriteLine();
      break;
  }
  console_.RestoreNormalColour();
}

void ConsoleReport::DataFiles(std::string_view host_folder) {
  // The flag must be read before it is cleared. When the banner's empty line was still owed, this
  // line takes its place and nothing follows; otherwise an empty line is added after it.
  const bool on_banner_line = banner_line_pending_;
  banner_line_pending_ = false;
  console_.Write("Data files in ");
  console_.WriteHostText(host_folder);
  console_.WriteLine();
  if (!on_banner_line) console_.WriteLine();
}

// Only an interrupted run gets a mark of its own; for other kinds of stop this just ends the
// banner.
void ConsoleReport::Stop(const ReportedStop& stop) {
  EndBanner();
  if (stop.kind == ReportedStop::Kind::kInterrupted) console_.WriteLine("^C");
}

// Must come after the last AreaLeftOut call, since left_out_ holds only the names gathered so far.
void ConsoleReport::Summary(const RunCounts& counts) {
  EndBanner();
  WriteRunSummary(console_, counts, check_, kept_, did_, left_out_);
}

// One line stands for a whole group of files with the same problem, in place of a line for each.
// The count opens the line, the switch adds the cause, and the line is ended once after it.
void ConsoleReport::FilesWithOneProblem(const SharedProblem& problem) {
  console_.SetColour(Colour::kRed);
  console_.Write("  All " + WithThousandsSeparators(problem.files) + " files: ");
  switch (problem.kind) {
    case SharedProblem::Kind::kDriveNotMapped:
      console_.Write(DriveNotMapped(problem.drive));
      break;
    case SharedProblem::Kind::kNotSearchable:
      console_.Write("Directory Not Searchable: ");
      console_.WriteHostText(problem.directory);
      console_.Write(": " + std::string(problem.reason));
      break;
    // Here the reason itself may name host paths, so it goes through WriteHostText, unlike the
    // reason of an unsearchable directory above, where the path is a field of its own.
    case SharedProblem::Kind::kNotRecorded:
      console_.Write("Description not recorded: ");
      console_.WriteHostText(problem.reason);
      break;
    case SharedProblem::Kind::kWouldNotBeRecorded:
      console_.Write("Description would not be recorded: ");
      console_.WriteHostText(problem.reason);
      break;
  }
  console_.WriteLine();
}

// Writes nothing yet: the name is copied into left_out_ and waits for Summary. Trailing blanks are
// cut, so "Games   " is kept as "Games"; a name of blanks only ends up empty and the listing's
// name is used instead.
void ConsoleReport::AreaLeftOut(const LeftOutArea& area) {
  std::string name(area.area_name);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  left_out_.push_back(name.empty() ? std::string(area.listing_name) : name);
}

void ConsoleReport::ListingStart(const ReportedListing& listing) {
  EndBanner();
  console_.SetColour(Colour::kYellow);
  // Areas that share a listing name are told apart by their download
  // directory.
  std::string header = "Processing *.DIR file: " + std::string(listing.name);
  if (listing.name_shared) header += " for " + std::string(listing.download_path);
  console_.WriteLine(header);
  console_.WriteLine();
}

// WriteFileReportStart leaves the cursor after the equals sign in light gray, so this method and
// the three after it set their own colour and finish the line.
void ConsoleReport::PresentFile(const ReportedFile& file) {
  WriteFileReportStart(console_, file.name);
  console_.SetColour(Colour::kLightBlue);
  console_.WriteLine(file.description);
}

void ConsoleReport::MissingFile(const ReportedFile& file) {
  WriteFileReportStart(console_, file.name);
  console_.SetColour(Colour::kRed);
  console_.WriteLine("File Does Not Actually Exist!");
}

void ConsoleReport::FileOnUnmappedDrive(const ReportedFile& file, char drive) {
  WriteFileReportStart(console_, file.name);
  console_.SetColour(Colour::kRed);
  console_.WriteLine(DriveNotMapped(drive));
}

void ConsoleReport::FileInUnsearchableDirectory(const ReportedFile& file, const UnsearchableDirectory& directory) {
  WriteFileReportStart(console_, file.name);
  console_.SetColour(Colour::kRed);
  console_.WriteLine("Directory Not Searchable: " + ErrnoText(directory.reason));
}

// Adds at most one line below the file's own line. Each case returns by itself, and the outcomes
// that need no attention write nothing.
void ConsoleReport::Description(const DescriptionOutcome& outcome) {
  using Kind = DescriptionOutcome::Kind;
  switch (outcome.kind) {
    case Kind::kRecorded:
      // `previous` is set only when there was an older text to show; a description recorded for
      // the first time stays silent.
      if (outcome.previous) {
        console_.SetColour(Colour::kYellow);
        console_.WriteLine("  Replaced: \"" + *outcome.previous + "\"");
      }
      return;
    case Kind::kAlreadyRecorded:
      return;
    case Kind::kKept:
      console_.SetColour(Colour::kLightGreen);
      // A reason takes precedence over the kept text; with neither, no line is written.
      if (!outcome.reason.empty())
        console_.WriteLine("  Kept: " + outcome.reason);
      else if (outcome.previous)
        console_.WriteLine("  Kept: \"" + *outcome.previous + "\"");
      return;
    case Kind::kNotRecorded:
      console_.SetColour(Colour::kRed);
      // The reason names host paths (the shell's program, a refused file).
      console_.Write("  Description not recorded: ");
      console_.WriteHostText(outcome.reason);
      console_.WriteLine();
      return;
    case Kind::kWouldNotBeRecorded:
      console_.SetColour(Colour::kRed);
      // The reason names host paths: shown as the host spells them.
      console_.Write("  Description would not be recorded: ");
      console_.WriteHostText(outcome.reason);
      console_.WriteLine();
      return;
    case Kind::kUpToDate:
      console_.SetColour(Colour::kLightGreen);
      console_.WriteLine("  Description up to date");
      return;
    case Kind::kWouldChange:
      console_.SetColour(Colour::kYellow);
      // The reason is optional: without it the line ends after "change", with no colon left
      // hanging.
      console_.WriteLine(outcome.reason.empty() ? "  Description would change"
                                                : "  Description would change: " + outcome.reason);
      return;
    case Kind::kWouldBeAdded:
      console_.SetColour(Colour::kYellow);
      console_.WriteLine("  Description would be added");
      return;
  }
}

void ConsoleReport::UnreadableListing(std::string_view listing_path) {
  console_.SetColour(Colour::kRed);
  console_.WriteLine("Could not read " + std::string(listing_path));
}

void ConsoleReport::ListingOnUnmappedDrive(std::string_view listing_path, char drive) {
  console_.SetColour(Colour::kRed);
  console_.WriteLine("Could not read " + std::string(listing_path) + ": " + DriveNotMapped(drive));
}

// A failed removal gives one red line with the failure and leaves the names out. Otherwise each
// name gets a line, light green when its line was removed and yellow when it was only found; an
// empty list writes nothing.
void ConsoleReport::StaleDescriptIonLines(const StaleLines& lines) {
  if (lines.kind == StaleLines::Kind::kNotRemoved) {
    console_.SetColour(Colour::kRed);
    console_.Write("  DESCRIPT.ION lines of files gone not removed: ");
    console_.WriteHostText(lines.failure);
    console_.WriteLine();
    return;
  }
  const bool removed = lines.kind == StaleLines::Kind::kRemoved;
  for (const std::string& name : lines.names) {
    console_.SetColour(removed ? Colour::kLightGreen : Colour::kYellow);
    console_.Write(removed ? "  DESCRIPT.ION line removed, file gone: " : "  DESCRIPT.ION line of a file gone: ");
    console_.WriteHostText(name);
    console_.WriteLine();
  }
}

// The empty line that parts this listing from what follows, matching the one ListingStart writes
// under its header.
void ConsoleReport::ListingEnd() { console_.WriteLine(); }

// Sets no colour, so the message appears in whatever colour is current, unlike the two red reports
// on the area list below.
void ConsoleReport::AreaListNotOpened(std::string_view message) {
  EndBanner();
  console_.WriteLine(message);
  console_.WriteLine();
}

void ConsoleReport::UnreadableAreaList(std::string_view list_path) {
  EndBanner();
  console_.SetColour(Colour::kRed);
  console_.WriteLine("Could not read " + std::string(list_path));
}

// Tells of bytes left over after the last whole record. With 12 records and 3 bytes the line ends
// "3 stray bytes after 12 whole records"; CountOf gets both word forms so that a count of one
// reads correctly.
void ConsoleReport::AreaListStrayBytes(std::string_view list_path, int64_t whole_records, int64_t stray_bytes) {
  EndBanner();
  console_.SetColour(Colour::kRed);
  console_.WriteLine(std::string(list_path) + " ends with " + CountOf(stray_bytes, "stray byte", "stray bytes") +
                     " after " + CountOf(whole_records, "whole record", "whole records"));
}

}  // namespace zundral
