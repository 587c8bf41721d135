#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "walk/walk_report.h"

namespace zundral {

// --missing-only: passes on to `shown` only missing files, listings not
// read whole and descriptions not recorded (or, in --check, that would not
// be), each after its listing's start; a listing with none of them is not
// shown at all. A present file is held back until its description's
// outcome is known and shown only before a description not recorded. The
// area list's problems always pass.
class MissingOnlyReport : public WalkReport {
 public:
  explicit MissingOnlyReport(WalkReport& shown) : shown_(shown) {}

  void ListingStart(std::string_view listing_name, std::string_view listing_path) override;
  void PresentFile(const ReportedFile& file) override;
  void MissingFile(const ReportedFile& file) override;
  void Description(const DescriptionOutcome& outcome) override;
  void UnreadableListing(std::string_view listing_path) override;
  void ListingEnd() override;
  void AreaListNotOpened(std::string_view message) override;
  void UnreadableAreaList(std::string_view list_path) override;
  void AreaListStrayBytes(std::string_view list_path, int64_t whole_records, int64_t stray_bytes) override;

 private:
  // Passes on the held listing start, once per listing.
  void ShowListingStart();

  struct HeldFile {
    std::string name, description, dos_path;
  };
  WalkReport& shown_;
  std::string listing_name_, listing_path_;
  bool listing_shown_ = false;
  std::optional<HeldFile> present_;
};

}  // namespace zundral
