#include "report/missing_only_report.h"

namespace zundral {

void MissingOnlyReport::ListingStart(const ReportedListing& listing) {
  listing_ = HeldListing(listing);
  listing_shown_ = false;
  present_.reset();
}

void MissingOnlyReport::PresentFile(const ReportedFile& file) { present_.emplace(file); }

void MissingOnlyReport::MissingFile(const ReportedFile& file) {
  present_.reset();
  ShowListingStart();
  shown_.MissingFile(file);
}

void MissingOnlyReport::FileOnUnmappedDrive(const ReportedFile& file, char drive) {
  present_.reset();
  ShowListingStart();
  shown_.FileOnUnmappedDrive(file, drive);
}

void MissingOnlyReport::FileInUnsearchableDirectory(const ReportedFile& file, const UnsearchableDirectory& directory) {
  present_.reset();
  ShowListingStart();
  shown_.FileInUnsearchableDirectory(file, directory);
}

void MissingOnlyReport::Description(const DescriptionOutcome& outcome) {
  using Kind = DescriptionOutcome::Kind;
  const bool failed = outcome.kind == Kind::kNotRecorded || outcome.kind == Kind::kWouldNotBeRecorded;
  if (failed && present_) {
    ShowListingStart();
    shown_.PresentFile(present_->View());
    shown_.Description(outcome);
  }
  present_.reset();
}

void MissingOnlyReport::UnreadableListing(std::string_view listing_path) {
  ShowListingStart();
  shown_.UnreadableListing(listing_path);
}

void MissingOnlyReport::ListingOnUnmappedDrive(std::string_view listing_path, char drive) {
  ShowListingStart();
  shown_.ListingOnUnmappedDrive(listing_path, drive);
}

void MissingOnlyReport::StaleDescriptIonLines(const StaleLines& lines) {
  if (lines.kind == StaleLines::Kind::kRemoved) return;
  ShowListingStart();
  shown_.StaleDescriptIonLines(lines);
}

void MissingOnlyReport::ListingEnd() {
  if (listing_shown_) shown_.ListingEnd();
  listing_shown_ = false;
  present_.reset();
}

void MissingOnlyReport::ShowListingStart() {
  if (listing_shown_) return;
  listing_shown_ = true;
  shown_.ListingStart(listing_.View());
}

}  // namespace zundral
