/*
 * Filters one run's events so that only problems reach `shown`, each behind the start of its
 * listing. ListingStart resets the state, and the file callbacks either pass a problem on at once
 * or hand it to Offer, which holds it in `held_` while every file so far has the same one.
 * EndSharing releases the held problems singly, and EndOfFiles may fold them into one line
 * instead. A present file waits in `present_` until Description tells whether it belongs to a
 * problem.
 */
#include "report/missing_only_report.h"

#include "os/errno_text.h"

namespace zundral {

// Compares only the field that belongs to the kind, as the others keep their defaults. Two
// unsearchable files match only when both the folder and the error are equal.
bool MissingOnlyReport::HeldProblem::SameAs(const HeldProblem& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case SharedProblem::Kind::kDriveNotMapped:
      return drive == other.drive;
    case SharedProblem::Kind::kNotSearchable:
      return directory.host_path == other.directory.host_path && directory.reason == other.directory.reason;
    case SharedProblem::Kind::kNotRecorded:
    case SharedProblem::Kind::kWouldNotBeRecorded:
      return outcome.reason == other.outcome.reason;
  }
  return false;
}

void MissingOnlyReport::ListingStart(const ReportedListing& listing) {
  listing_ = HeldListing(listing);
  listing_shown_ = false;
  present_.reset();
  files_ = 0;
  sharing_ = true;
  held_.clear();
}

void MissingOnlyReport::PresentFile(const ReportedFile& file) {
  ++files_;
  present_.emplace(file);
}

// A missing file never joins a shared line. The held problems go out before it, so the lines keep
// the order of the listing.
void MissingOnlyReport::MissingFile(const ReportedFile& file) {
  ++files_;
  present_.reset();
  EndSharing();
  ShowListingStart();
  shown_.MissingFile(file);
}

void MissingOnlyReport::FileOnUnmappedDrive(const ReportedFile& file, char drive) {
  ++files_;
  present_.reset();
  Offer({HeldFile(file), SharedProblem::Kind::kDriveNotMapped, drive});
}

void MissingOnlyReport::FileInUnsearchableDirectory(const ReportedFile& file, const UnsearchableDirectory& directory) {
  ++files_;
  present_.reset();
  Offer({HeldFile(file), SharedProblem::Kind::kNotSearchable, 0, directory});
}

void MissingOnlyReport::Description(const DescriptionOutcome& outcome) {
  using Kind = DescriptionOutcome::Kind;
  const bool failed = outcome.kind == Kind::kNotRecorded || outcome.kind == Kind::kWouldNotBeRecorded;
  if (present_) {
    if (failed) {
      // The file is copied out of `present_`, so the problem stays whole after the reset below.
      HeldProblem problem{*present_, outcome.kind == Kind::kNotRecorded ? SharedProblem::Kind::kNotRecorded
                                                                        : SharedProblem::Kind::kWouldNotBeRecorded};
      problem.outcome = outcome;
      Offer(std::move(problem));
    } else {
      // A file whose description did not fail breaks the sharing although it is not shown itself.
      EndSharing();
    }
  }
  present_.reset();
}

void MissingOnlyReport::UnreadableListing(std::string_view listing_path) {
  EndOfFiles();
  ShowListingStart();
  shown_.UnreadableListing(listing_path);
}

void MissingOnlyReport::ListingOnUnmappedDrive(std::string_view listing_path, char drive) {
  EndOfFiles();
  ShowListingStart();
  shown_.ListingOnUnmappedDrive(listing_path, drive);
}

void MissingOnlyReport::StaleDescriptIonLines(const StaleLines& lines) {
  EndOfFiles();
  // Comes after EndOfFiles, so held files are still shown when the stale lines themselves are not.
  if (lines.kind == StaleLines::Kind::kRemoved) return;
  ShowListingStart();
  shown_.StaleDescriptIonLines(lines);
}

void MissingOnlyReport::ListingEnd() {
  EndOfFiles();
  // An end is passed on only when its start was, so `shown` gets no end for a listing left out.
  if (listing_shown_) shown_.ListingEnd();
  listing_shown_ = false;
  present_.reset();
}

void MissingOnlyReport::Stop(const ReportedStop& stop) {
  // Uses EndSharing and not EndOfFiles: a stop shows the held files singly, without claiming that
  // the whole listing shares their problem.
  EndSharing();
  shown_.Stop(stop);
}

void MissingOnlyReport::ShowListingStart() {
  if (listing_shown_) return;
  listing_shown_ = true;
  shown_.ListingStart(listing_.View());
}

void MissingOnlyReport::Show(const HeldProblem& problem) {
  ShowListingStart();
  switch (problem.kind) {
    case SharedProblem::Kind::kDriveNotMapped:
      shown_.FileOnUnmappedDrive(problem.file.View(), problem.drive);
      return;
    case SharedProblem::Kind::kNotSearchable:
      shown_.FileInUnsearchableDirectory(problem.file.View(), problem.directory);
      return;
    case SharedProblem::Kind::kNotRecorded:
    case SharedProblem::Kind::kWouldNotBeRecorded:
      shown_.PresentFile(problem.file.View());
      shown_.Description(problem.outcome);
      return;
  }
}

void MissingOnlyReport::Offer(HeldProblem problem) {
  // The first problem is held unconditionally and later ones are compared with it alone, which is
  // enough because all those held are equal.
  if (sharing_ && (held_.empty() || held_.front().SameAs(problem))) {
    held_.push_back(std::move(problem));
    return;
  }
  EndSharing();
  Show(problem);
}

void MissingOnlyReport::EndSharing() {
  sharing_ = false;
  for (const HeldProblem& problem : held_) Show(problem);
  held_.clear();
}

void MissingOnlyReport::EndOfFiles() {
  // `files_` counts present files too. With 3 files and 3 held, one line with the count 3 is
  // shown; with 3 files and 2 held, the 2 are shown singly.
  if (sharing_ && held_.size() >= 2 && static_cast<int64_t>(held_.size()) == files_) {
    const HeldProblem& first = held_.front();
    const std::string reason =
        first.kind == SharedProblem::Kind::kNotSearchable ? ErrnoText(first.directory.reason) : first.outcome.reason;
    ShowListingStart();
    shown_.FilesWithOneProblem({first.kind, files_, first.drive, first.directory.host_path, reason});
    // Emptied before EndSharing, which would otherwise show the same files again one by one.
    // `first` refers into the vector and must not be used after this.
    held_.clear();
  }
  EndSharing();
}

}  // namespace zundral
