/*
 * Writes a RunRecord as JSON text and reads it back, so that one run can be compared with the
 * next. Text from the board's files passes through BytesAsText on the way out and through
 * BytesMember and TextAsBytes on the way in, while the board directory is stored and compared as
 * it stands. The reader checks what the file is before it looks at the entries, and the first
 * fault ends it with a reason, so a caller gets a whole record or none. Fields marked as belonging
 * to this run only are not written and come back with their defaults.
 */
#include "report/run_record_file.h"

#include <nlohmann/json.hpp>

namespace zundral {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFormat = "zundral-state";
// The reader accepts only this exact number, so raising it turns away the state files already on
// disk.
constexpr int kVersion = 1;

// Bytes as the characters of their values, in UTF-8.
std::string BytesAsText(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      // A byte from 0x80 up becomes two: the top two bits go into the lead, the low six into the
      // second. 0xE9 gives 0xC3 0xA9.
      text += static_cast<char>(0xC0 | byte >> 6);
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

// The bytes back; nothing when a character is above U+00FF or the text is
// not such UTF-8.
std::optional<std::string> TextAsBytes(std::string_view text) {
  std::string bytes;
  for (size_t at = 0; at < text.size(); ++at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      bytes += text[at];
      continue;
    }
    // Only 0xC2 and 0xC3 lead the characters U+0080 to U+00FF. The second test keeps the read of
    // the next byte inside the text when a lead byte comes last.
    if ((lead != 0xC2 && lead != 0xC3) || at + 1 == text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[++at]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Undoes the split: 0xC3 0xA9 gives 0xC0 | 0x29, which is 0xE9 again.
    bytes += static_cast<char>((lead & 0x03) << 6 | (next & 0x3F));
  }
  return bytes;
}

// These names are the file format: RunRecordFromFileText compares against the same strings, so a
// new or renamed state must be changed in both places.
const char* FileStateName(RecordedFile::State state) {
  switch (state) {
    case RecordedFile::State::kPresent:
      return "present";
    case RecordedFile::State::kMissing:
      return "missing";
    case RecordedFile::State::kDriveNotMapped:
      return "drive_not_mapped";
    case RecordedFile::State::kNotSearchable:
      return "directory_not_searchable";
  }
  return "";
}

const char* ListingStateName(RecordedListing::State state) {
  switch (state) {
    case RecordedListing::State::kRead:
      return "read";
    case RecordedListing::State::kUnreadable:
      return "unreadable";
    case RecordedListing::State::kDriveNotMapped:
      return "drive_not_mapped";
  }
  return "";
}

// A JSON string member as it is; nothing when absent or not a string.
std::optional<std::string> StringMember(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// A JSON string member as bytes; nothing when absent or out of place.
std::optional<std::string> BytesMember(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return TextAsBytes(found->get_ref<const std::string&>());
}

// Tells three cases apart: no member gives '\0', meaning no drive; one capital letter gives that
// letter; anything else gives nothing, which the caller reports as damage.
std::optional<char> DriveMember(const Json& object) {
  const auto found = object.find("drive");
  if (found == object.end()) return '\0';
  // The length is tested first, so taking character 0 below is valid even for an empty string.
  if (!found->is_string() || found->get_ref<const std::string&>().size() != 1) return std::nullopt;
  const char drive = found->get_ref<const std::string&>()[0];
  if (drive < 'A' || drive > 'Z') return std::nullopt;
  return drive;
}

}  // namespace

std::string RunRecordFileText(const RunRecord& record, const std::string& board_directory) {
  Json state;
  state["format"] = kFormat;
  state["version"] = kVersion;
  state["board"] = board_directory;
  state["area_list_unreadable"] = record.area_list_unreadable;
  Json listings = Json::array();
  // The map is walked in key order and ordered_json keeps members as inserted, so equal records
  // give identical text.
  for (const auto& [name, listing] : record.listings) {
    Json entry;
    entry["name"] = BytesAsText(name);
    entry["state"] = ListingStateName(listing.state);
    entry["path"] = BytesAsText(listing.dos_path);
    if (listing.drive != 0) entry["drive"] = std::string(1, listing.drive);
    listings.push_back(std::move(entry));
  }
  state["listings"] = std::move(listings);
  Json files = Json::array();
  for (const auto& [key, file] : record.files) {
    Json entry;
    entry["key"] = BytesAsText(key);
    entry["state"] = FileStateName(file.state);
    entry["path"] = BytesAsText(file.dos_path);
    entry["description"] = BytesAsText(file.description);
    // Left out when empty; the reader takes a missing member as an empty problem.
    if (!file.problem.empty()) entry["problem"] = BytesAsText(file.problem);
    if (file.drive != 0) entry["drive"] = std::string(1, file.drive);
    files.push_back(std::move(entry));
  }
  state["files"] = std::move(files);
  return state.dump(1, ' ', true) + "\n";
}

Result<RunRecord, std::string> RunRecordFromFileText(const std::string& text, const std::string& board_directory) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
  // tests.
  const Json state = Json::parse(text, nullptr, false);
  if (state.is_discarded() || !state.is_object()) return Fail(std::string("it is not JSON"));
  // An absent or non-string format is an empty optional, which also compares unequal to kFormat.
  if (StringMember(state, "format") != kFormat) return Fail(std::string("it is not a state file of zundral"));
  const auto version = state.find("version");
  // The type is tested before get, and a number written as 1.0 is refused because it is not an
  // integer.
  if (version == state.end() || !version->is_number_integer() || version->get<int64_t>() != kVersion)
    return Fail(std::string("it is of another version"));
  const std::optional<std::string> board = StringMember(state, "board");
  if (!board) return Fail(std::string("it is damaged"));
  if (*board != board_directory) return Fail("it belongs to another board (" + *board + ")");
  const std::string damaged = "it is damaged";
  RunRecord record;
  const auto area_list = state.find("area_list_unreadable");
  const auto listings = state.find("listings");
  const auto files = state.find("files");
  if (area_list == state.end() || !area_list->is_boolean() || listings == state.end() || !listings->is_array() ||
      files == state.end() || !files->is_array())
    return Fail(damaged);
  record.area_list_unreadable = area_list->get<bool>();
  for (const Json& entry : *listings) {
    if (!entry.is_object()) return Fail(damaged);
    const std::optional<std::string> name = BytesMember(entry, "name");
    const std::optional<std::string> path = BytesMember(entry, "path");
    const std::optional<char> drive = DriveMember(entry);
    // A missing state becomes an empty name, matches none of the branches below and so ends as
    // damage.
    const std::string state_name = StringMember(entry, "state").value_or("");
    RecordedListing listing;
    if (state_name == "read")
      listing.state = RecordedListing::State::kRead;
    else if (state_name == "unreadable")
      listing.state = RecordedListing::State::kUnreadable;
    else if (state_name == "drive_not_mapped")
      listing.state = RecordedListing::State::kDriveNotMapped;
    else
      return Fail(damaged);
    if (!name || !path || !drive) return Fail(damaged);
    listing.dos_path = *path;
    listing.drive = *drive;
    // emplace keeps the first entry when a name occurs twice; a later one is dropped without an
    // error.
    record.listings.emplace(*name, std::move(listing));
  }
  for (const Json& entry : *files) {
    if (!entry.is_object()) return Fail(damaged);
    const std::optional<std::string> key = BytesMember(entry, "key");
    const std::optional<std::string> path = BytesMember(entry, "path");
    const std::optional<std::string> description = BytesMember(entry, "description");
    const std::optional<char> drive = DriveMember(entry);
    const std::string state_name = StringMember(entry, "state").value_or("");
    RecordedFile file;
    if (state_name == "present")
      file.state = RecordedFile::State::kPresent;
    else if (state_name == "missing")
      file.state = RecordedFile::State::kMissing;
    else if (state_name == "drive_not_mapped")
      file.state = RecordedFile::State::kDriveNotMapped;
    else if (state_name == "directory_not_searchable")
      file.state = RecordedFile::State::kNotSearchable;
    else
      return Fail(damaged);
    // A key must hold both separators, as in "C:\BBS\GFILES\AREA1.DIR>C:\FILES\|FILE.ZIP". Only
    // their presence is tested, not their order or number.
    if (!key || key->find('|') == std::string::npos || key->find('>') == std::string::npos || !path || !description ||
        !drive)
      return Fail(damaged);
    // Absent is fine, but a problem that is there and cannot be turned back into bytes makes the
    // whole file damaged.
    if (entry.contains("problem")) {
      const std::optional<std::string> problem = BytesMember(entry, "problem");
      if (!problem) return Fail(damaged);
      file.problem = *problem;
    }
    file.dos_path = *path;
    file.description = *description;
    file.drive = *drive;
    record.files.emplace(*key, std::move(file));
  }
  return record;
}

}  // namespace zundral
