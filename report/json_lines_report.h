#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos/console.h"
#include "dos/dos_files.h"
#include "walk/walk_context.h"
#include "walk/walk_report.h"

namespace zundral {

// --json: the run as JSON Lines, one object a line, written and read here
// only (the fields are listed in the manual page's JSON OUTPUT section):
//  - {"type":"file"} for every listing entry, after its description's
//    outcome when it is present;
//  - {"type":"listing"} after the listing's entries, when whether it was
//    read whole is known;
//  - {"type":"stop"} when the run or the walk of the area list stops early;
//  - {"type":"summary"} with the counts at the end of a complete run.
// Text from the BBS's files is code page 437 and goes out as UTF-8; a host
// path that is not UTF-8 has its bad bytes replaced. The lines are plain
// ASCII (other characters as \u escapes), so they pass the console as they
// are, which must be in plain mode; its write failures stop the run as the
// report's do.
class JsonLinesReport : public WalkReport {
 public:
  // `check`: the summary carries the --check counts.
  JsonLinesReport(Console& console, DosFiles& files, bool check) : console_(console), files_(files), check_(check) {}

  void ListingStart(std::string_view listing_name, std::string_view listing_path) override;
  void PresentFile(const ReportedFile& file) override;
  void MissingFile(const ReportedFile& file) override;
  void Description(const DescriptionOutcome& outcome) override;
  void UnreadableListing(std::string_view listing_path) override;
  void ListingEnd() override;
  // Said by the run's stop object.
  void AreaListNotOpened(std::string_view) override {}
  void UnreadableAreaList(std::string_view list_path) override;
  void AreaListStrayBytes(std::string_view list_path, int64_t whole_records, int64_t stray_bytes) override;

  // A stop of the run, with its reason.
  void Stop(std::string_view reason);
  void Summary(const RunCounts& counts);

 private:
  struct HeldFile {
    std::string name, description, dos_path;
  };
  void WriteFile(const HeldFile& file, bool present, const DescriptionOutcome* outcome);
  // A present file whose outcome never came (the run stopped meanwhile).
  void WriteHeldFile();

  Console& console_;
  DosFiles& files_;
  const bool check_;
  std::string listing_name_, listing_path_;
  bool listing_readable_ = true;
  std::optional<HeldFile> present_;
};

}  // namespace zundral
