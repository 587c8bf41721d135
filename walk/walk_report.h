#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "descript_ion/descript_ion.h"
#include "dos/dos_path.h"

namespace zundral {

// A listing entry as the walk reports it: the cleaned name and description
// (code page 437), the DOS path the name was looked for under and, for a
// present file, the host path it was found at (empty for a missing one).
struct ReportedFile {
  std::string_view name;
  std::string_view description;
  std::string_view dos_path;
  std::string_view host_path;
};

// A listing as the walk announces it, with its area. Host paths are empty
// when the DOS path leads to nothing on the host.
struct ReportedListing {
  std::string_view name;                // "AREA.DIR"
  std::string_view dos_path;            // the DOS path it is read from
  std::string_view host_path;           // where that is on the host
  std::string_view area_name;           // the area's name (code page 437)
  std::string_view download_path;       // the DOS directory the files are looked for in, ending in "\"
  std::string_view download_host_path;  // that directory on the host
  // Another area of the area list has a listing of the same name: the name
  // alone does not tell them apart.
  bool name_shared = false;
};

// A listing's entries as its header counts them and as its records hold
// them.
struct EntryRecordCount {
  int64_t header_count = 0;   // as the header holds it; 0 or less: no entry is read
  int64_t entry_records = 0;  // whole records after the header
  // The records after those the header counts, which are never read.
  int64_t Unread() const { return entry_records - std::max<int64_t>(header_count, 0); }
};

// What became of a present file's description.
struct DescriptionOutcome {
  enum class Kind {
    kRecorded,            // the shell recorded it
    kNotRecorded,         // the shell could not record it: see `reason`
    kUpToDate,            // --check: DESCRIPT.ION holds it already
    kWouldChange,         // --check: the file's line would change or go
    kWouldBeAdded,        // --check: a line would be added
    kWouldNotBeRecorded,  // --check: the shell would refuse, see `reason`
    kAlreadyRecorded,     // --changed-only: DESCRIPT.ION holds it already; no shell started
    kKept,                // --keep-existing: DESCRIPT.ION holds another one, kept; no shell started
  };
  // kRecorded by a run that judged first (--changed-only): what the
  // recording did to DESCRIPT.ION.
  enum class Change { kUnknown, kAdded, kChanged };
  Kind kind = Kind::kRecorded;
  // kNotRecorded and kWouldNotBeRecorded; kKept: why, when it is not
  // --keep-existing ("the listing has no description"); kWouldChange:
  // what changes beside the description, when something does
  std::string reason;
  std::optional<int> shell_exit_code;  // kNotRecorded by a shell that exited
  Change change = Change::kUnknown;
  // kRecorded: the other description that the file's line held and the
  // shell replaced; kKept: the description kept (code page 437)
  std::optional<std::string> previous = {};
};

// A folder's DESCRIPT.ION that is not code page 437 text, as DOS programs
// read it, and what --convert-to-cp437 made of it.
struct DescriptIonEncodingNote {
  enum class Conversion {
    kNotAsked,
    kConverted,  // it is code page 437 now
    kRefused,    // it holds a character code page 437 lacks: `detail` names it
    kFailed,     // the store could not read or write it: `detail` says why
  };
  std::string_view host_path;  // the file
  DescriptIonText text = DescriptIonText::kUtf8;
  Conversion conversion = Conversion::kNotAsked;
  std::string_view detail;
};

// An area the run leaves out on purpose (--exclude-area, --exclude-drive).
struct LeftOutArea {
  std::string_view area_name;     // code page 437, as stored
  int64_t number = 0;             // its place in the area list, from 1
  std::string_view listing_name;  // "AREA.DIR"
  std::string_view why;           // the option that leaves it out: "--exclude-drive E"
};

// Lines of a folder's DESCRIPT.ION whose file is gone from the folder
// (--check, --remove-stale).
struct StaleLines {
  std::string_view dos_directory;      // the area's download directory, ending in "\"
  std::string_view host_directory;     // that folder on the host
  std::span<const std::string> names;  // the names the lines begin with, as written
  enum class Kind {
    kFound,       // --check: they would be removed
    kRemoved,     // --remove-stale removed them
    kNotRemoved,  // --remove-stale could not: see `failure`
  };
  Kind kind = Kind::kFound;
  std::string_view failure = {};
};

// Where the walk's report goes: the part of the run's report (report/) that
// the walk writes to. The walk decides what happened and in which order; a
// report only writes it. For an area left out it calls AreaLeftOut alone.
// For each other listing the walk calls
// ListingStart, then for every entry PresentFile (followed by
// DescriptionOutcome unless the run was asked to stop meanwhile),
// MissingFile, FileOnUnmappedDrive or FileInUnsearchableDirectory, then
// UnreadEntryRecords when the header's count left entry records unread, or
// UnreadableListing when the
// listing could not be read whole (ListingOnUnmappedDrive when it could not
// be opened because its drive has no files), then StaleDescriptIonLines
// for its folder when it has such lines (once per folder and run), then
// ListingEnd.
class WalkReport {
 public:
  virtual ~WalkReport() = default;
  virtual void ListingStart(const ReportedListing& listing) = 0;
  // An area left out on purpose: none of its listing is read.
  virtual void AreaLeftOut(const LeftOutArea& area) = 0;
  virtual void PresentFile(const ReportedFile& file) = 0;
  virtual void MissingFile(const ReportedFile& file) = 0;
  // A file whose DOS path lies on a drive with no files (`drive`, upper
  // case: not mapped, or mapped to no usable directory): whether it exists
  // is not known.
  virtual void FileOnUnmappedDrive(const ReportedFile& file, char drive) = 0;
  // A file looked for in a directory that cannot be searched (`directory`:
  // its host path and the system's reason): whether it exists is not known.
  virtual void FileInUnsearchableDirectory(const ReportedFile& file, const UnsearchableDirectory& directory) = 0;
  virtual void Description(const DescriptionOutcome& outcome) = 0;
  // Files of the host directory `host_directory` whose names (`names`, in
  // byte order) differ only in letter case: one DESCRIPT.ION line would
  // describe them all, so none is described. Said once per listing and
  // group, before the outcome of the first of them the listing names.
  virtual void NamesSharingLine(std::string_view host_directory, std::span<const std::string> names) = 0;
  // A folder's DESCRIPT.ION is UTF-8 with a byte-order mark or UTF-16: said
  // once per folder and run, before the outcome of the first of its files.
  virtual void DescriptIonEncoding(const DescriptIonEncodingNote& note) = 0;
  // One problem of a folder (its DESCRIPT.ION refused, or not writable)
  // kept `files` of its files' descriptions from being recorded (--check:
  // would, with `check`): said once for the folder, when the walk leaves it, after the
  // files' own outcomes.
  virtual void FolderProblem(std::string_view host_directory, std::string_view problem, int64_t files, bool check) = 0;
  virtual void UnreadableListing(std::string_view listing_path) = 0;
  // The listing's header counts fewer entries than follow it: those after
  // the counted ones were not read, as the DOS program reads none of them.
  // The listing's own report stays as the DOS program's; this is a note
  // beside it.
  virtual void UnreadEntryRecords(std::string_view listing_path, const EntryRecordCount& count) = 0;
  // The listing lies on `drive`, which has no files: it is not read.
  virtual void ListingOnUnmappedDrive(std::string_view listing_path, char drive) = 0;
  virtual void StaleDescriptIonLines(const StaleLines& lines) = 0;
  virtual void ListingEnd() = 0;
  // The area list cannot be opened: `message` ends the run.
  virtual void AreaListNotOpened(std::string_view message) = 0;
  // The area list could not be read to its end: the walk stops early.
  virtual void UnreadableAreaList(std::string_view list_path) = 0;
  // The area list ends within a record: its whole records were walked, the
  // bytes after them are not an area.
  virtual void AreaListStrayBytes(std::string_view list_path, int64_t whole_records, int64_t stray_bytes) = 0;
  // Puts out what the report holds: before a program that writes to the
  // same output (the shell) is started.
  virtual void Flush() = 0;
  // True once the report could not be written: the run stops at its next
  // safe point.
  virtual bool WriteFailed() const = 0;
};

}  // namespace zundral
