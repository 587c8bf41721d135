#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos/console.h"
#include "report/held_file.h"
#include "report/report_settings.h"
#include "report/run_report.h"

namespace zundral {

// --json: the run as JSON Lines, one object a line, written and read here
// only (the fields are listed in the manual page's JSON OUTPUT section):
//  - {"type":"data_files"} first, with the data files' host folder;
//  - {"type":"file"} for every listing entry, after its description's
//    outcome when it is present;
//  - {"type":"stale_line"} for each DESCRIPT.ION line of a file gone from
//    a listing's folder (--check, --remove-stale), before the listing's
//    object;
//  - {"type":"listing"} after the listing's entries, when whether it was
//    read whole is known, with its area's name and download directory, and
//    the entry records its header's count left unread, if any;
//  - {"type":"area_list"} when the area list ends within a record;
//  - {"type":"stop"} when the run or the walk of the area list stops early;
//  - {"type":"summary"} with the counts at the end of a complete run.
// Text from the BBS's files is code page 437 and goes out as UTF-8; a host
// path goes out as it is when it is UTF-8, else escaped and with its exact
// bytes in base64 beside it ("host_path_bytes"). The lines are plain
// ASCII (other characters as \u escapes), so they pass the console as they
// are, which must be in plain mode; its write failures stop the run as the
// report's do.
class JsonLinesReport : public RunReport {
 public:
  // `settings.check`: the summary carries the --check counts; `settings.kept`
  // the count of descriptions kept.
  JsonLinesReport(Console& console, const ReportSettings& settings)
      : console_(console), check_(settings.check), kept_(settings.kept), did_(settings.did) {}

  // No banner: standard output carries JSON only.
  void Banner() override {}
  // Said by the run's stop.
  void CannotStart(const StartUpProblem&) override {}
  void DataFiles(std::string_view host_folder) override;
  void ListingStart(const ReportedListing& listing) override;
  // {"type":"area_left_out"}
  void AreaLeftOut(const LeftOutArea& area) override;
  void PresentFile(const ReportedFile& file) override;
  void MissingFile(const ReportedFile& file) override;
  void FileOnUnmappedDrive(const ReportedFile& file, char drive) override;
  void FileInUnsearchableDirectory(const ReportedFile& file, const UnsearchableDirectory& directory) override;
  void Description(const DescriptionOutcome& outcome) override;
  // Said on standard error (NoteLinesReport); each file's outcome gives the
  // reason.
  void NamesSharingLine(std::string_view, std::span<const std::string>) override {}
  void DescriptIonEncoding(const DescriptIonEncodingNote& note) override;
  void FolderProblem(std::string_view host_directory, std::string_view problem, int64_t files, bool check) override;
  void UnreadableListing(std::string_view listing_path) override;
  void UnreadEntryRecords(std::string_view listing_path, const EntryRecordCount& count) override;
  void ListingOnUnmappedDrive(std::string_view listing_path, char drive) override;
  // {"type":"stale_line"}, one a name.
  void StaleDescriptIonLines(const StaleLines& lines) override;
  void ListingEnd() override;
  // Said by the run's stop.
  void AreaListNotOpened(std::string_view) override {}
  void UnreadableAreaList(std::string_view list_path) override;
  void AreaListStrayBytes(std::string_view list_path, int64_t whole_records, int64_t stray_bytes) override;
  void Flush() override { console_.Flush(); }
  bool WriteFailed() const override { return console_.OutputFailure().has_value(); }
  void Stop(const ReportedStop& stop) override;
  void Summary(const RunCounts& counts) override;
  // {"type":"files_with_one_problem"}
  void FilesWithOneProblem(const SharedProblem& problem) override;

 private:
  // `reason`: code page 437; `host_text`: host text after it.
  void WriteStop(std::string_view reason, std::string_view host_text = {});
  // `state`: "present", "missing", "drive_not_mapped" or
  // "directory_not_searchable" (with `unsearchable`, the directory and
  // the system's reason).
  void WriteFile(const HeldFile& file, std::string_view state, const DescriptionOutcome* outcome,
                 const UnsearchableDirectory* unsearchable = nullptr);
  // A present file whose outcome never came (the run stopped meanwhile).
  void WriteHeldFile();

  Console& console_;
  const bool check_;
  const bool kept_;
  const bool did_;
  HeldListing listing_;
  bool listing_readable_ = true;
  bool listing_drive_not_mapped_ = false;
  int64_t listing_unread_records_ = 0;  // entry records after those its header counts
  std::optional<HeldFile> present_;
};

}  // namespace zundral
