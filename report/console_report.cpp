#include "report/console_report.h"

#include <string>

#include "os/errno_text.h"
#include "report/count_text.h"
#include "report/summary.h"
#include "report/title_banner.h"
#include "zundral/version.h"

namespace zundral {
namespace {

constexpr int kReportColumn = 15;

// Two blanks and the name in white, " = " in light gray at column 15.
void WriteFileReportStart(Console& console, std::string_view file_name) {
  console.SetColour(Colour::kWhite);
  console.Write("  " + std::string(file_name));
  console.SetColour(Colour::kLightGray);
  console.MoveCursor(kReportColumn, console.CursorRow());
  console.Write(" = ");
}

// What a file or listing on a drive with no files gets in place of its
// state.
std::string DriveNotMapped(char drive) { return std::string("Drive ") + drive + ": Not Mapped"; }

}  // namespace

void ConsoleReport::Banner() {
  WriteTitleBanner(console_, "ZUNDRAL", "4DOS File Description Generator For Telegard", ZUNDRAL_VERSION, clear_screen_);
}

void ConsoleReport::CannotStart(const StartUpProblem& problem) {
  switch (problem.kind) {
    case StartUpProblem::Kind::kNoShellDirectory:
      console_.WriteLine("USAGE:   ZUNDRAL [Path to 4DOS files]");
      console_.WriteLine();
      console_.WriteLine("EXAMPLE: ZUNDRAL C:\\4DOS");
      console_.WriteLine();
      if (!problem.host_text.empty()) {
        console_.Write("Example: zundral ");
        console_.WriteHostText(problem.host_text);
        console_.WriteLine();
      }
      console_.WriteLine("Try 'zundral --help' for more.");
      break;
    case StartUpProblem::Kind::kCannotGoOn:
      console_.WriteLine(problem.text);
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

void ConsoleReport::Stop(const ReportedStop& stop) {
  if (stop.kind == ReportedStop::Kind::kInterrupted) console_.WriteLine("^C");
}

void ConsoleReport::Summary(const RunCounts& counts) { WriteRunSummary(console_, counts, check_, kept_); }

void ConsoleReport::ListingStart(const ReportedListing& listing) {
  console_.SetColour(Colour::kYellow);
  console_.WriteLine("Processing *.DIR file: " + std::string(listing.name));
  console_.WriteLine();
}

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

void ConsoleReport::Description(const DescriptionOutcome& outcome) {
  using Kind = DescriptionOutcome::Kind;
  switch (outcome.kind) {
    case Kind::kRecorded:
      if (outcome.previous) {
        console_.SetColour(Colour::kYellow);
        console_.WriteLine("  Replaced: \"" + *outcome.previous + "\"");
      }
      return;
    case Kind::kAlreadyRecorded:
      return;
    case Kind::kKept:
      console_.SetColour(Colour::kLightGreen);
      if (!outcome.reason.empty())
        console_.WriteLine("  Kept: " + outcome.reason);
      else if (outcome.previous)
        console_.WriteLine("  Kept: \"" + *outcome.previous + "\"");
      return;
    case Kind::kNotRecorded:
      console_.SetColour(Colour::kRed);
      console_.WriteLine("  Description not recorded: " + outcome.reason);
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

void ConsoleReport::ListingEnd() { console_.WriteLine(); }

void ConsoleReport::AreaListNotOpened(std::string_view message) {
  console_.WriteLine(message);
  console_.WriteLine();
}

void ConsoleReport::UnreadableAreaList(std::string_view list_path) {
  console_.SetColour(Colour::kRed);
  console_.WriteLine("Could not read " + std::string(list_path));
}

void ConsoleReport::AreaListStrayBytes(std::string_view list_path, int64_t whole_records, int64_t stray_bytes) {
  console_.SetColour(Colour::kRed);
  console_.WriteLine(std::string(list_path) + " ends with " + CountOf(stray_bytes, "stray byte", "stray bytes") +
                     " after " + CountOf(whole_records, "whole record", "whole records"));
}

}  // namespace zundral
