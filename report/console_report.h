#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/console.h"
#include "report/report_settings.h"
#include "report/run_report.h"

namespace zundral {

// The coloured report on the console, as the DOS program writes it:
//  - the title banner (clearing the screen unless --no-clear); the message
//    of a start-up phase that cannot go on, then the normal colour;
//  - "Data files in " and the data files' host folder, on the banner's
//    empty line (the row under the title);
//  - "Processing *.DIR file: " and the listing's name in yellow (for a name
//    that another area's listing shares, " for " and the download
//    directory after it), then an empty line;
//  - a present file: two blanks and the name in white, " = " in light gray
//    at column 15, the description in light blue; a missing one the same
//    with "File Does Not Actually Exist!" in red, and one on a drive with
//    no files with "Drive D: Not Mapped" in red;
//  - a description the shell did not record: a red line after the file's
//    line; in --check the description's state on a line of its own;
//  - a listing or area list not read whole: "Could not read " and its path
//    in red (for a listing on a drive with no files followed by ": Drive
//    D: Not Mapped"); an area list that cannot be opened: "Could not
//    access " and its path, then an empty line;
//  - the empty line that closes a listing's part;
//  - "^C" for an interrupt (a planned stop's message is out already, and
//    another signal is named on standard error);
//  - the run summary, with the --check counts when `settings.check`.
class ConsoleReport : public RunReport {
 public:
  explicit ConsoleReport(Console& console, const ReportSettings& settings = {})
      : console_(console),
        clear_screen_(settings.clear_screen),
        check_(settings.check),
        kept_(settings.kept),
        did_(settings.did) {}

  void Banner() override;
  void CannotStart(const StartUpProblem& problem) override;
  void DataFiles(std::string_view host_folder) override;
  void Stop(const ReportedStop& stop) override;
  void Summary(const RunCounts& counts) override;
  // "  All 762 files: " in red, then the problem as each file's line would
  // say it.
  void FilesWithOneProblem(const SharedProblem& problem) override;

  void ListingStart(const ReportedListing& listing) override;
  // Named once, in the summary.
  void AreaLeftOut(const LeftOutArea& area) override;
  void PresentFile(const ReportedFile& file) override;
  void MissingFile(const ReportedFile& file) override;
  void FileOnUnmappedDrive(const ReportedFile& file, char drive) override;
  void FileInUnsearchableDirectory(const ReportedFile& file, const UnsearchableDirectory& directory) override;
  void Description(const DescriptionOutcome& outcome) override;
  // Said on standard error (NoteLinesReport); each file's outcome gives the
  // reason.
  void NamesSharingLine(std::string_view, std::span<const std::string>) override {}
  // Said on standard error (NoteLinesReport).
  void DescriptIonEncoding(const DescriptIonEncodingNote&) override {}
  void FolderProblem(std::string_view, std::string_view, int64_t, bool) override {}
  void UnreadableListing(std::string_view listing_path) override;
  // Not in the DOS program's report: the note is on standard error
  // (NoteLinesReport).
  void UnreadEntryRecords(std::string_view, const EntryRecordCount&) override {}
  void ListingOnUnmappedDrive(std::string_view listing_path, char drive) override;
  // One line a name: found (--check), removed, or one red line for a
  // folder whose lines could not be removed.
  void StaleDescriptIonLines(const StaleLines& lines) override;
  void ListingEnd() override;
  void AreaListNotOpened(std::string_view message) override;
  void UnreadableAreaList(std::string_view list_path) override;
  void AreaListStrayBytes(std::string_view list_path, int64_t whole_records, int64_t stray_bytes) override;
  void Flush() override { console_.Flush(); }
  bool WriteFailed() const override { return console_.OutputFailure().has_value(); }

 private:
  // The banner's empty line, when it is still to be written: before
  // anything else the report writes, unless the data files' line takes
  // its place.
  void EndBanner();

  Console& console_;
  const bool clear_screen_;
  const bool check_;
  const bool kept_;
  bool banner_line_pending_ = false;
  const bool did_;
  std::vector<std::string> left_out_;  // the names of the areas left out, for the summary
};

}  // namespace zundral
