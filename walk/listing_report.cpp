/*
 * Writes the lines of a listing's report straight to the console, keeping no state of its own;
 * functions that write text set their colour first and leave the last one in force.
 */
#include "walk/listing_report.h"

#include <string>

namespace zundral {
namespace {

constexpr int kReportColumn = 15;

// Two blanks and the name in white, " = " in light gray at column 15.
void WriteFileReportStart(Console& console, std::string_view file_name) {
  console.SetColour(Colour::kWhite);
  console.Write("  " + std::string(file_name));
  console.SetColour(Colour::kLightGray);
  // The row is kept and only the column moves: two blanks and a 12-character 8.3 name fill 14
  // columns, so the equals signs line up.
  console.MoveCursor(kReportColumn, console.CursorRow());
  console.Write(" = ");
}

}  // namespace

void ReportListingStart(Console& console, std::string_view listing_name) {
  console.SetColour(Colour::kYellow);
  console.WriteLine("Processing *.DIR file: " + std::string(listing_name));
  console.WriteLine();
}

void ReportPresentFile(Console& console, std::string_view file_name, std::string_view description) {
  WriteFileReportStart(console, file_name);
  // The cursor still stands after the " = ", so the description completes that same line.
  console.SetColour(Colour::kLightBlue);
  console.WriteLine(description);
}

void ReportMissingFile(Console& console, std::string_view file_name) {
  WriteFileReportStart(console, file_name);
  console.SetColour(Colour::kRed);
  console.WriteLine("File Does Not Actually Exist!");
}

void ReportDescriptionNotRecorded(Console& console, std::string_view reason) {
  console.SetColour(Colour::kRed);
  // The present file's line has already ended, so the reason gets a line of its own.
  console.WriteLine("  Description not recorded: " + std::string(reason));
}

void ReportUnreadableListing(Console& console, std::string_view listing_path) {
  console.SetColour(Colour::kRed);
  console.WriteLine("Could not read " + std::string(listing_path));
}

void ReportListingEnd(Console& console) { console.WriteLine(); }

}  // namespace zundral
