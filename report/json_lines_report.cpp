/*
 * Turns the events of a run into JSON objects, each written as one line through the console. A
 * present file is held back until Description brings its outcome, and many of the other events
 * write the held file out first, so that lines keep the order of the walk. Facts about a listing
 * gather in members from ListingStart on and go out together in ListingEnd, after its files. Stops
 * from different causes share WriteStop, and files of each state share WriteFile. Keys appear in
 * the order they are set, as the ordered JSON type keeps them.
 */
#include "report/json_lines_report.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "dos/cp437.h"
#include "dos/host_text.h"
#include "os/errno_text.h"

namespace zundral {
namespace {

using Json = nlohmann::ordered_json;

// Standard base64 (RFC 4648), with padding.
std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  // Four digits for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  encoded.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t at = 0; at < bytes.size(); at += 3) {
    const size_t taken = std::min<size_t>(3, bytes.size() - at);
    uint32_t group = 0;
    // Bytes past the end count as zero, so the group always has 24 bits. The cast to unsigned char
    // keeps a byte of 0x80 or more from being sign-extended over the bits already gathered.
    for (size_t i = 0; i < 3; ++i) group = group << 8 | (i < taken ? static_cast<unsigned char>(bytes[at + i]) : 0u);
    // `taken` bytes fill `taken` + 1 digits and the rest is padding. The single byte 0x41 makes
    // the group 0x410000, whose first two six-bit values are both 16, so the result is "QQ==".
    for (size_t i = 0; i < 4; ++i) encoded += i <= taken ? kDigits[(group >> (18 - 6 * i)) & 0x3F] : '=';
  }
  return encoded;
}

// A host path as it is when it is UTF-8; else its bytes in base64 beside
// it (under `key` + "_bytes"), and the path with the bytes that are not
// UTF-8 escaped.
void SetHostPath(Json& entry, std::string_view host_path, const std::string& key = "host_path") {
  if (IsUtf8(host_path)) {
    entry[key] = host_path;
    return;
  }
  std::string escaped;
  AppendEscapingNonUtf8(host_path, escaped);
  entry[key] = escaped;
  // Encodes the original bytes, not the escaped text, so a reader can get the exact path back. The
  // suffix goes on the caller's key, so several paths can share one object without clashing.
  entry[key + "_bytes"] = Base64(host_path);
}

// The same, or null when the path was not found on the host (empty).
void SetHostPathOrNull(Json& entry, const std::string& key, std::string_view host_path) {
  if (host_path.empty())
    entry[key] = nullptr;
  else
    SetHostPath(entry, host_path, key);
}

// The words are part of the output that readers match on. The switch has no default, which lets a
// compiler warn when a new kind is added without a name here.
const char* StateName(DescriptionOutcome::Kind kind) {
  using Kind = DescriptionOutcome::Kind;
  switch (kind) {
    case Kind::kRecorded:
      return "recorded";
    case Kind::kNotRecorded:
      return "not recorded";
    case Kind::kUpToDate:
      return "up to date";
    case Kind::kWouldChange:
      return "would change";
    case Kind::kWouldBeAdded:
      return "would be added";
    case Kind::kWouldNotBeRecorded:
      return "would not be recorded";
    // Deliberately the same word as kUpToDate: a reader of the output cannot tell the two kinds
    // apart.
    case Kind::kAlreadyRecorded:
      return "up to date";
    case Kind::kKept:
      return "kept";
  }
  return "";
}

void WriteLine(Console& console, const Json& object) {
  // An indent of -1 keeps the object on one line, and `true` escapes non-ASCII characters. With
  // `replace`, a string that is not valid UTF-8 gets replacement characters, where the default
  // handler would throw.
  console.WriteLine(object.dump(-1, ' ', true, Json::error_handler_t::replace));
}

}  // namespace

// Writes nothing yet. The listing's texts are copied because file lines and ListingEnd need them
// later, and the flags are reset so that nothing carries over from the previous listing. The
// listing counts as readable until a later call says otherwise.
void JsonLinesReport::ListingStart(const ReportedListing& listing) {
  listing_ = HeldListing(listing);
  listing_readable_ = true;
  listing_drive_not_mapped_ = false;
  listing_unread_records_ = 0;
}

void JsonLinesReport::AreaLeftOut(const LeftOutArea& area) {
  Json left_out;
  left_out["type"] = "area_left_out";
  left_out["area"] = Cp437AsUtf8(area.area_name);
  left_out["number"] = area.number;
  left_out["listing"] = Cp437AsUtf8(area.listing_name);
  left_out["by"] = std::string(area.why);
  WriteLine(console_, left_out);
}

void JsonLinesReport::PresentFile(const ReportedFile& file) {
  WriteHeldFile();
  // Copied, since the line is written only in a later call. A file held before this one has just
  // gone out without an outcome.
  present_.emplace(file);
}

void JsonLinesReport::MissingFile(const ReportedFile& file) {
  WriteHeldFile();
  // No outcome is passed, so the line has no "description_state".
  WriteFile(HeldFile(file), "missing", nullptr);
}

void JsonLinesReport::FileOnUnmappedDrive(const ReportedFile& file, char) {
  WriteHeldFile();
  WriteFile(HeldFile(file), "drive_not_mapped", nullptr);
}

void JsonLinesReport::FileInUnsearchableDirectory(const ReportedFile& file, const UnsearchableDirectory& directory) {
  WriteHeldFile();
  WriteFile(HeldFile(file), "directory_not_searchable", nullptr, &directory);
}

void JsonLinesReport::Description(const DescriptionOutcome& outcome) {
  // An outcome belongs to the file held at the moment. With none held, because its line is already
  // out, the outcome is dropped.
  if (!present_) return;
  WriteFile(*present_, "present", &outcome);
  present_.reset();
}

static std::string_view TextName(DescriptIonText text) {
  switch (text) {
    case DescriptIonText::kCp437:
      return "cp437";
    case DescriptIonText::kUtf8:
      return "utf-8 with byte-order mark";
    case DescriptIonText::kUtf16:
      return "utf-16";
  }
  return "";
}

static std::string_view ConversionName(DescriptIonEncodingNote::Conversion conversion) {
  using Conversion = DescriptIonEncodingNote::Conversion;
  switch (conversion) {
    case Conversion::kNotAsked:
      return "not asked";
    case Conversion::kConverted:
      return "converted";
    case Conversion::kRefused:
      return "refused";
    case Conversion::kFailed:
      return "failed";
  }
  return "";
}

// Does not write out the held file, so a note that arrives between a file and its outcome comes
// out ahead of that file's line.
void JsonLinesReport::DescriptIonEncoding(const DescriptIonEncodingNote& note) {
  Json object;
  object["type"] = "descript_ion";
  SetHostPath(object, note.host_path);
  object["encoding"] = TextName(note.text);
  object["conversion"] = ConversionName(note.conversion);
  if (!note.detail.empty()) object["reason"] = note.detail;
  WriteLine(console_, object);
}

void JsonLinesReport::FolderProblem(std::string_view host_directory, std::string_view problem, int64_t files,
                                    bool check) {
  WriteHeldFile();
  Json object;
  object["type"] = "folder_problem";
  SetHostPath(object, host_directory);
  object["problem"] = problem;
  object["files"] = files;
  object["check"] = check;
  WriteLine(console_, object);
}

// Only marks the listing; the mark shows as "readable": false in the object ListingEnd writes.
void JsonLinesReport::UnreadableListing(std::string_view) {
  WriteHeldFile();
  listing_readable_ = false;
}

void JsonLinesReport::UnreadEntryRecords(std::string_view, const EntryRecordCount& count) {
  listing_unread_records_ = count.Unread();
}

void JsonLinesReport::ListingOnUnmappedDrive(std::string_view, char) {
  WriteHeldFile();
  listing_readable_ = false;
  listing_drive_not_mapped_ = true;
}

void JsonLinesReport::StaleDescriptIonLines(const StaleLines& lines) {
  WriteHeldFile();
  // An empty list of names writes no line. The name is host text like the folder, so it may get a
  // "name_bytes" beside it, while the DOS directory is converted from code page 437.
  for (const std::string& name : lines.names) {
    Json line;
    line["type"] = "stale_line";
    SetHostPath(line, name, "name");
    line["directory"] = Cp437AsUtf8(lines.dos_directory);
    SetHostPath(line, lines.host_directory);
    switch (lines.kind) {
      case StaleLines::Kind::kFound:
        line["state"] = "found";
        break;
      case StaleLines::Kind::kRemoved:
        line["state"] = "removed";
        break;
      case StaleLines::Kind::kNotRemoved:
        line["state"] = "not removed";
        line["reason"] = std::string(lines.failure);
        break;
    }
    WriteLine(console_, line);
  }
}

void JsonLinesReport::FilesWithOneProblem(const SharedProblem& problem) {
  WriteHeldFile();
  Json line;
  line["type"] = "files_with_one_problem";
  // Identifies the listing by its DOS path, whereas the file objects carry its name under the same
  // key.
  line["listing"] = Cp437AsUtf8(listing_.dos_path);
  line["files"] = problem.files;
  switch (problem.kind) {
    case SharedProblem::Kind::kDriveNotMapped:
      line["state"] = "drive_not_mapped";
      // Made a string because a bare char would go out as a number.
      line["drive"] = std::string(1, problem.drive);
      break;
    case SharedProblem::Kind::kNotSearchable:
      line["state"] = "directory_not_searchable";
      SetHostPath(line, problem.directory, "directory");
      line["reason"] = std::string(problem.reason);
      break;
    case SharedProblem::Kind::kNotRecorded:
    case SharedProblem::Kind::kWouldNotBeRecorded:
      // Goes through StateName so that the wording matches the "description_state" of single
      // files.
      line["state"] =
          StateName(problem.kind == SharedProblem::Kind::kNotRecorded ? DescriptionOutcome::Kind::kNotRecorded
                                                                      : DescriptionOutcome::Kind::kWouldNotBeRecorded);
      line["reason"] = std::string(problem.reason);
      break;
  }
  WriteLine(console_, line);
}

void JsonLinesReport::ListingEnd() {
  // The last held file must go out before the listing's object, and before ListingStart replaces
  // the listing name that WriteFile puts on it.
  WriteHeldFile();
  Json listing;
  listing["type"] = "listing";
  listing["name"] = Cp437AsUtf8(listing_.name);
  listing["path"] = Cp437AsUtf8(listing_.dos_path);
  listing["readable"] = listing_readable_;
  // This field and the next are present only when they have something to tell; a missing one means
  // false or zero.
  if (listing_drive_not_mapped_) listing["drive_not_mapped"] = true;
  if (listing_unread_records_ != 0) listing["unread_entry_records"] = listing_unread_records_;
  SetHostPathOrNull(listing, "host_path", listing_.host_path);
  listing["area"] = Cp437AsUtf8(listing_.area_name);
  listing["download_path"] = Cp437AsUtf8(listing_.download_path);
  SetHostPathOrNull(listing, "download_host_path", listing_.download_host_path);
  WriteLine(console_, listing);
}

void JsonLinesReport::UnreadableAreaList(std::string_view list_path) {
  WriteStop("Could not read " + std::string(list_path));
}

void JsonLinesReport::AreaListStrayBytes(std::string_view list_path, int64_t whole_records, int64_t stray_bytes) {
  WriteHeldFile();
  Json area_list;
  area_list["type"] = "area_list";
  area_list["path"] = Cp437AsUtf8(list_path);
  area_list["whole_records"] = whole_records;
  area_list["stray_bytes"] = stray_bytes;
  WriteLine(console_, area_list);
}

void JsonLinesReport::DataFiles(std::string_view host_folder) {
  Json data_files;
  data_files["type"] = "data_files";
  SetHostPath(data_files, host_folder);
  WriteLine(console_, data_files);
}

void JsonLinesReport::Stop(const ReportedStop& stop) {
  // An interrupt gives a fixed word; the reason and host text of the stop are not used for it.
  if (stop.kind == ReportedStop::Kind::kInterrupted)
    WriteStop("interrupted");
  else
    WriteStop(stop.reason, stop.host_text);
}

void JsonLinesReport::WriteStop(std::string_view reason, std::string_view host_text) {
  WriteHeldFile();
  Json stop;
  stop["type"] = "stop";
  std::string text = Cp437AsUtf8(reason);
  // Host text is added after the conversion, not before: as code page 437, the UTF-8 bytes C3 A9
  // of one accented letter would turn into two unrelated characters.
  AppendEscapingNonUtf8(host_text, text);
  stop["reason"] = text;
  WriteLine(console_, stop);
}

void JsonLinesReport::Summary(const RunCounts& counts) {
  Json summary;
  summary["type"] = "summary";
  summary["listings_processed"] = counts.listings_processed;
  summary["present_files"] = counts.present_files;
  summary["missing_files"] = counts.missing_files;
  summary["descriptions_not_recorded"] = counts.descriptions_not_recorded;
  summary["unreadable_listings"] = counts.unreadable_listings;
  summary["area_list_unreadable"] = counts.area_list_unreadable;
  summary["files_on_unmapped_drives"] = counts.files_on_unmapped_drives;
  summary["files_in_unsearchable_directories"] = counts.files_in_unsearchable_directories;
  summary["listings_listed"] = counts.listings_listed;
  // The settings choose which groups of counts appear. The same up-to-date count is named
  // "up_to_date" in the first group and "unchanged" in the second.
  if (check_) {
    summary["up_to_date"] = counts.descriptions_up_to_date;
    summary["would_change"] = counts.descriptions_would_change;
    summary["would_be_added"] = counts.descriptions_would_be_added;
  }
  if (did_) {
    summary["added"] = counts.descriptions_added;
    summary["changed"] = counts.descriptions_changed;
    summary["unchanged"] = counts.descriptions_up_to_date;
  }
  summary["stale_lines"] = counts.stale_lines_found;
  summary["stale_lines_removed"] = counts.stale_lines_removed;
  summary["replaced"] = counts.descriptions_replaced;
  // With the setting on, a zero is written too; without it, the count appears only when it is not
  // zero. No held file is written here, so ListingEnd must have come first.
  if (kept_ || counts.descriptions_kept != 0) summary["kept"] = counts.descriptions_kept;
  if (counts.areas_left_out != 0) summary["areas_left_out"] = counts.areas_left_out;
  WriteLine(console_, summary);
}

void JsonLinesReport::WriteFile(const HeldFile& file, std::string_view state, const DescriptionOutcome* outcome,
                                const UnsearchableDirectory* unsearchable) {
  // The state's exact spelling decides this flag, and with it whether a host path is written, so
  // callers must pass the word unaltered.
  const bool present = state == "present";
  Json entry;
  entry["type"] = "file";
  entry["listing"] = Cp437AsUtf8(listing_.name);
  entry["name"] = Cp437AsUtf8(file.name);
  entry["dos_path"] = Cp437AsUtf8(file.dos_path);
  if (present) SetHostPath(entry, file.host_path);
  entry["present"] = present;
  entry["state"] = state;
  entry["description"] = Cp437AsUtf8(file.description);
  // The one caller that passes a directory passes no outcome, so this "reason" and the outcome's
  // below never meet in one object.
  if (unsearchable) {
    SetHostPath(entry, unsearchable->host_path, "directory_host_path");
    entry["reason"] = ErrnoText(unsearchable->reason);
  }
  if (outcome) {
    entry["description_state"] = StateName(outcome->kind);
    // An exit code takes precedence over the reason text, and at most one of them is written. The
    // test is for having a code at all, so an exit code of 0 is written too.
    if (outcome->shell_exit_code)
      entry["shell_exit_code"] = *outcome->shell_exit_code;
    else if (!outcome->reason.empty())
      entry["reason"] = outcome->reason;
    if (outcome->previous) {
      // For a kept description the earlier text is still the one in place, hence a key of its own.
      if (outcome->kind == DescriptionOutcome::Kind::kKept)
        entry["kept_description"] = Cp437AsUtf8(*outcome->previous);
      else
        entry["previous_description"] = Cp437AsUtf8(*outcome->previous);
    }
  }
  WriteLine(console_, entry);
}

// Handlers call this before writing their own line to keep the order of events. Clearing the held
// file ensures that it is written once, and with nothing held the call does nothing.
void JsonLinesReport::WriteHeldFile() {
  if (!present_) return;
  WriteFile(*present_, "present", nullptr);
  present_.reset();
}

}  // namespace zundral
