/*
 * Collects the walk's events into `record_`, which NewsSince later compares with an earlier
 * record. ListingStart sets the listing's key and a fresh `listing_`, the file callbacks add
 * entries through Add, and ListingEnd stores the listing. Add also leaves the key of a newly added
 * present file in `present_key_`, which the next Description uses up. Listings and files are keyed
 * in capitals, so a change of letter case between runs does not look like a new entry.
 */
#include "report/recording_report.h"

#include "os/ascii_case.h"
#include "os/errno_text.h"

namespace zundral {

// GAME.ZIP in listing key L gives "L|GAME.ZIP". The functions in run_news.cpp that take keys apart
// depend on this bar and on the ">" that ListingStart puts between listing path and download path.
std::string RecordedFileKey(std::string_view listing_key, std::string_view file_name) {
  return std::string(listing_key) + "|" + AsciiUpperCase(file_name);
}

void RecordingReport::ListingStart(const ReportedListing& listing) {
  // Areas may share a listing, each against its own download directory.
  listing_name_ = AsciiUpperCase(listing.dos_path) + ">" + AsciiUpperCase(listing.download_path);
  // The listing counts as read until UnreadableListing or ListingOnUnmappedDrive says otherwise.
  listing_ = RecordedListing{RecordedListing::State::kRead, std::string(listing.dos_path), 0};
  present_key_.reset();
}

RecordedFile& RecordingReport::Add(const ReportedFile& file, RecordedFile::State state) {
  present_key_.reset();
  // A name listed twice is kept as its first entry found it.
  const std::string key = RecordedFileKey(listing_name_, file.name);
  // When the key exists already, nothing is inserted and the caller gets the first entry back.
  auto [at, added] = record_.files.try_emplace(key);
  if (added) {
    at->second.state = state;
    at->second.dos_path = file.dos_path;
    at->second.description = file.description;
  }
  // Set only for a new entry, so the outcome that follows a repeated name is ignored and cannot
  // overwrite the first one's.
  if (added && state == RecordedFile::State::kPresent) present_key_ = key;
  return at->second;
}

void RecordingReport::PresentFile(const ReportedFile& file) { Add(file, RecordedFile::State::kPresent); }

void RecordingReport::MissingFile(const ReportedFile& file) { Add(file, RecordedFile::State::kMissing); }

void RecordingReport::FileOnUnmappedDrive(const ReportedFile& file, char drive) {
  RecordedFile& recorded = Add(file, RecordedFile::State::kDriveNotMapped);
  recorded.drive = drive;
}

void RecordingReport::FileInUnsearchableDirectory(const ReportedFile& file, const UnsearchableDirectory& directory) {
  RecordedFile& recorded = Add(file, RecordedFile::State::kNotSearchable);
  if (recorded.problem.empty()) recorded.problem = ErrnoText(directory.reason);
}

void RecordingReport::Description(const DescriptionOutcome& outcome) {
  // Without a key the outcome belongs to a repeated name or to no present file, and is dropped.
  if (!present_key_) return;
  RecordedFile& file = record_.files[*present_key_];
  present_key_.reset();
  using Kind = DescriptionOutcome::Kind;
  if (outcome.kind == Kind::kNotRecorded || outcome.kind == Kind::kWouldNotBeRecorded) {
    // The problem must not be empty: NewsSince takes an empty one to mean that the description did
    // not fail.
    file.problem = outcome.reason.empty() ? "not recorded" : outcome.reason;
    return;
  }
  if (outcome.change == DescriptionOutcome::Change::kAdded) file.change = RecordedFile::Change::kAdded;
  if (outcome.change == DescriptionOutcome::Change::kChanged) file.change = RecordedFile::Change::kChanged;
  // The earlier text is kept only when the description was really recorded and an earlier one is
  // given.
  if (outcome.kind == Kind::kRecorded && outcome.previous) file.previous = *outcome.previous;
}

void RecordingReport::UnreadableListing(std::string_view) { listing_.state = RecordedListing::State::kUnreadable; }

void RecordingReport::ListingOnUnmappedDrive(std::string_view, char drive) {
  listing_.state = RecordedListing::State::kDriveNotMapped;
  listing_.drive = drive;
}

void RecordingReport::ListingEnd() {
  present_key_.reset();
  // Only here does the listing enter the record. NewsSince reports no entry as removed from a
  // listing that is absent, so one that never ended causes no false removals. If a key comes
  // twice, its first listing is kept.
  record_.listings.try_emplace(listing_name_, listing_);
}

}  // namespace zundral

namespace zundral {

void RecordingReport::AreaLeftOut(const LeftOutArea& area) {
  record_.left_out.push_back(
      {std::string(area.area_name), std::string(area.listing_name), std::string(area.why), area.number});
}

void RecordingReport::StaleDescriptIonLines(const StaleLines& lines) {
  for (const std::string& name : lines.names) {
    // No separator is added, so the directory has to end in one; NewsSince splits the path again
    // at its last backslash.
    const std::string path = std::string(lines.dos_directory) + name;
    // Lines of any other kind leave no trace in the record.
    if (lines.kind == StaleLines::Kind::kRemoved)
      record_.stale_lines_removed.push_back(path);
    else if (lines.kind == StaleLines::Kind::kNotRemoved)
      record_.stale_lines_not_removed.push_back({path, std::string(lines.failure)});
  }
}

}  // namespace zundral
