#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/held_file.h"
#include "report/forwarding_report.h"

namespace zundral {

// --missing-only: passes on to `shown` only missing files, files on drives
// with no files, listings not read whole and descriptions not recorded (or, in --check, that would not
// be), each after its listing's start; a listing with none of them is not
// shown at all. A present file is held back until its description's
// outcome is known and shown only before a description not recorded. The
// banner, the start-up messages, the area list's problems, a stop and the
// summary always pass.
class MissingOnlyReport : public ForwardingReport {
 public:
  explicit MissingOnlyReport(RunReport& shown) : ForwardingReport(shown) {}

  void ListingStart(const ReportedListing& listing) override;
  void PresentFile(const ReportedFile& file) override;
  void MissingFile(const ReportedFile& file) override;
  void FileOnUnmappedDrive(const ReportedFile& file, char drive) override;
  void FileInUnsearchableDirectory(const ReportedFile& file, const UnsearchableDirectory& directory) override;
  void Description(const DescriptionOutcome& outcome) override;
  void UnreadableListing(std::string_view listing_path) override;
  void ListingOnUnmappedDrive(std::string_view listing_path, char drive) override;
  // Stale lines found (--check) and lines that could not be removed are
  // shown; lines removed are only counted.
  void StaleDescriptIonLines(const StaleLines& lines) override;
  void ListingEnd() override;

 private:
  // Passes on the held listing start, once per listing.
  void ShowListingStart();

  HeldListing listing_;
  bool listing_shown_ = false;
  std::optional<HeldFile> present_;
};

}  // namespace zundral
