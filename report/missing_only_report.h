#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/forwarding_report.h"
#include "report/held_file.h"

namespace zundral {

// --missing-only: passes on to `shown` only missing files, files on drives
// with no files or in directories that cannot be searched, listings not
// read whole, descriptions not recorded (or, in --check, that would not
// be) and stale DESCRIPT.ION lines found or not removed, each after its
// listing's start; a listing with none of them is not shown at all. A
// present file is held back until its description's outcome is known and
// shown only before a description not recorded. A listing whose every
// file (two or more) has one and the same problem (its drive has no files,
// its directory cannot be searched, or the descriptions are not recorded
// for one reason) shows one line with their count in place of theirs
// (FilesWithOneProblem): their lines are held until a file shows another
// state or the listing's files end. The banner, the start-up messages,
// the area list's problems, a stop and the summary always pass.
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
  void Stop(const ReportedStop& stop) override;

 private:
  // A file's problem, held while every file of the listing has it.
  struct HeldProblem {
    HeldFile file;
    SharedProblem::Kind kind;
    char drive = 0;
    UnsearchableDirectory directory = {};
    DescriptionOutcome outcome = {};
    bool SameAs(const HeldProblem& other) const;
  };
  // Passes on the held listing start, once per listing.
  void ShowListingStart();
  void Show(const HeldProblem& problem);
  // A file with this problem: held while the listing's files all share it.
  void Offer(HeldProblem problem);
  // A file in another state: the files held are shown one by one.
  void EndSharing();
  // The listing's files have ended: one line for the files held when they
  // are all of them, else theirs.
  void EndOfFiles();

  HeldListing listing_;
  bool listing_shown_ = false;
  std::optional<HeldFile> present_;
  int64_t files_ = 0;    // the listing's files so far
  bool sharing_ = true;  // every one of them has the problem of those held
  std::vector<HeldProblem> held_;
};

}  // namespace zundral
