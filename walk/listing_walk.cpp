#include "walk/listing_walk.h"

#include <optional>

#include "bbsdata/listing_file.h"
#include "walk/description_step.h"
#include "walk/entry_check.h"
#include "walk/stale_lines.h"

namespace zundral {
namespace {

// The download path as files are named in it: ending in a backslash.
std::string DirectoryPrefix(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

enum class EntriesRead { kAll, kNotAll };

// Reports and describes the listing's entries in order.
Result<EntriesRead, WalkStop> WalkEntries(const WalkSettings& settings, WalkTools& tools, RunCounts& counts,
                                          ListingFile& listing, const std::string& listing_path,
                                          const std::string& download_path) {
  const Result<int16_t, DosError> count = listing.EntryCount();
  if (!count.ok()) return EntriesRead::kNotAll;
  for (int n = 1; n <= count.value(); ++n) {
    if (tools.StopRequested()) return Fail(WalkStop::Requested());
    const Result<ListingEntry, DosError> entry = listing.ReadEntry(n);
    if (!entry.ok()) return EntriesRead::kNotAll;  // fewer entries than the header counts
    const std::string description = CleanDescription(entry->description, settings.description_length);
    const std::string file_name = CleanFileName(entry->file_name);

    // A name that cannot name a file of this directory is never looked
    // for nor described: it is reported missing. Any other holds no
    // wildcard, so its file exists exactly when its host path is found;
    // the report gets that path with the file. On a drive with no files,
    // or in a directory that cannot be searched, whether a file exists is
    // not known: neither present nor missing.
    const std::string file_path = download_path + file_name;
    const Result<std::string, TranslationFailure> host_path = NamesDescribableFile(download_path, file_name)
                                                                  ? tools.files.Locate(file_path)
                                                                  : Fail(TranslationFailure{DosError::kFileNotFound});
    std::optional<char> unmapped_drive;
    if (!host_path.ok()) unmapped_drive = tools.files.DriveWithoutFiles(file_path);
    if (unmapped_drive) {
      ++counts.files_on_unmapped_drives;
      tools.report.FileOnUnmappedDrive({file_name, description, file_path, {}}, *unmapped_drive);
    } else if (host_path.ok()) {
      const ReportedFile file{file_name, description, file_path, host_path.value()};
      ++counts.present_files;
      tools.report.PresentFile(file);
      tools.describe.Describe(settings, tools, counts, file);
      // A stop that came while the shell ran ends the walk before any more
      // of the report is written.
      if (tools.StopRequested()) return Fail(WalkStop::Requested());
    } else if (const std::optional<UnsearchableDirectory>& unsearchable = host_path.error().unsearchable) {
      ++counts.files_in_unsearchable_directories;
      tools.report.FileInUnsearchableDirectory({file_name, description, file_path, {}}, *unsearchable);
    } else {
      ++counts.missing_files;
      tools.report.MissingFile({file_name, description, file_path, {}});
    }
  }
  // Records after those the header counts are left unread, as the DOS
  // program leaves them; the sysop is told.
  if (const Result<int64_t, DosError> records = listing.EntryRecords(); records.ok()) {
    const EntryRecordCount entries{count.value(), records.value()};
    if (entries.Unread() > 0) tools.report.UnreadEntryRecords(listing_path, entries);
  }
  return EntriesRead::kAll;
}

}  // namespace

std::string ListingPath(const WalkSettings& settings, const FileArea& area) {
  const std::string directory =
      area.listing_in_download_directory ? DirectoryPrefix(area.download_path) : settings.data_files_directory;
  return directory + area.listing_name + ".DIR";
}

WalkStatus WalkListing(const WalkSettings& settings, WalkTools& tools, RunCounts& counts, const FileArea& area,
                       bool name_shared) {
  const std::string listing_path = ListingPath(settings, area);
  const std::string download_path = DirectoryPrefix(area.download_path);
  const std::string listing_name = area.listing_name + ".DIR";
  // Where the listing and the download directory are on the host, for the
  // report. A drive without files is not looked up here, so that its hint
  // comes when the walk first needs that drive, after the listing's line.
  const auto found_on_host = [&](const std::string& dos_path, auto find) -> std::string {
    if (tools.files.DriveWithoutFiles(dos_path)) return "";
    const Result<std::string, DosError> host_path = find(dos_path);
    return host_path.ok() ? host_path.value() : "";
  };
  const std::string listing_host_path =
      found_on_host(listing_path, [&](const std::string& path) { return tools.files.HostPath(path); });
  const std::string download_host_path =
      found_on_host(download_path, [&](const std::string& path) { return tools.files.HostDirectory(path); });
  tools.report.ListingStart(
      {listing_name, listing_path, listing_host_path, area.name, download_path, download_host_path, name_shared});

  EntriesRead read = EntriesRead::kNotAll;
  std::optional<char> unmapped_drive;
  if (Result<ListingFile, DosError> listing = ListingFile::Open(tools.files, listing_path); listing.ok()) {
    Result<EntriesRead, WalkStop> walked =
        WalkEntries(settings, tools, counts, listing.value(), listing_path, download_path);
    if (!walked.ok()) return Fail(walked.error());
    read = walked.value();
    tools.describe.ListingDone(tools);
  } else if (listing.error() == DosError::kInvalidDrive) {
    unmapped_drive = tools.files.DriveWithoutFiles(listing_path);
  }
  if (read == EntriesRead::kAll) {
    ++counts.listings_processed;
  } else if (unmapped_drive) {
    ++counts.unreadable_listings;
    tools.report.ListingOnUnmappedDrive(listing_path, *unmapped_drive);
  } else {
    ++counts.unreadable_listings;
    tools.report.UnreadableListing(listing_path);
  }
  if (tools.stale_lines) tools.stale_lines->Sweep(tools, counts, download_path, download_host_path);
  tools.report.ListingEnd();
  return {};
}

}  // namespace zundral
