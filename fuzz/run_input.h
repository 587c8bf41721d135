#pragma once

// The input of fuzz_run: a BBS tree and the run's circumstances, decoded
// from the fuzzer's bytes. Small choice bytes come first and pick from
// tables of paths that exist in the fake tree, so that most inputs get past
// the shell check, STATUS.DAT and UPLOADS.DAT into the listing walk; the
// record fields themselves are raw counted strings, damaged length bytes
// included.
//
// Byte layout (bytes past the end of the input read as 0):
//   u8  setup   bits 0-2 shell argument (kShellArguments)
//               bit 3    terminal console with colour (else plain text)
//               bits 4-5 what every shell run returns (ShellResult)
//               bit 6    a STATUS.DAT size follows
//               bit 7    GFILEPATH is a raw field (else the next byte picks)
//   u8 data-files directory index (kDataDirectories) | field<79> GFILEPATH
//   [u16 STATUS.DAT size: 0xFFFF no file, otherwise size % 6000]
//   u8  areas (% 8), then per area:
//       u8 flags  bit 0 DLPATH is a raw field (else a byte picks from
//                       kDownloadDirectories)
//                 bit 1 a listing size follows the entries
//                 bit 2 the listing does not exist
//                 bit 3 the header's BLOCKS is given (else the entry count)
//                 bit 4 a flag-set (FBSTAT) byte follows BLOCKS
//       field<12> FILENAME
//       u8 download directory index | field<40> DLPATH
//       [i16 BLOCKS]
//       [u8 FBSTAT]
//       u8 entries (% 16), then per entry:
//           u8 flags  bit 0 the file exists
//                     bit 1 ... as a directory
//                     bit 2 its name on disk is in lower case
//                     bit 3 the name field's unused bytes are double quotes
//           field<12> FILENAME, field<60> DESCRIPTION
//       [u16 listing size in bytes]
//   u8  bytes of a partial record after the last area (% 237)
// field<N>: a length byte L, then min(L, N) character bytes; the field is
// written with that length byte, so L > N makes a damaged field.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zundral::fuzz {

// A counted-string field as it lands in a record.
struct RawField {
  uint8_t length = 0;
  std::string chars;  // min(length, capacity) bytes
};

struct RunEntry {
  uint8_t flags = 0;
  RawField filename;
  RawField description;
};
namespace entry_flag {
inline constexpr uint8_t kPresent = 1;
inline constexpr uint8_t kDirectory = 2;
inline constexpr uint8_t kLowerCaseOnDisk = 4;
inline constexpr uint8_t kQuotePadding = 8;
}  // namespace entry_flag

struct RunArea {
  uint8_t flags = 0;
  RawField filename;
  uint8_t dlpath_index = 0;
  RawField dlpath;
  int16_t blocks = 0;
  std::vector<RunEntry> entries;
  uint16_t listing_size = 0;
  uint8_t fbstat = 0;  // the area record's flag set
};
namespace area_flag {
inline constexpr uint8_t kRawDlpath = 1;
inline constexpr uint8_t kListingSize = 2;
inline constexpr uint8_t kNoListing = 4;
inline constexpr uint8_t kBlocks = 8;
inline constexpr uint8_t kFbstat = 16;  // a flag-set byte follows the blocks
}  // namespace area_flag

namespace setup_flag {
inline constexpr uint8_t kShellArgumentMask = 7;
inline constexpr uint8_t kTerminal = 8;
inline constexpr uint8_t kShellResultShift = 4;
inline constexpr uint8_t kStatusSize = 0x40;
inline constexpr uint8_t kRawGfilepath = 0x80;
}  // namespace setup_flag

enum class ShellResult { kExit0, kExit1, kNotStarted, kKilled };

struct RunInput {
  uint8_t setup = 0;
  uint8_t data_directory_index = 0;
  RawField gfilepath;
  uint16_t status_size = 0;
  std::vector<RunArea> areas;
  uint8_t uploads_tail = 0;

  bool raw_gfilepath() const { return setup & setup_flag::kRawGfilepath; }
  bool status_size_given() const { return setup & setup_flag::kStatusSize; }
  ShellResult shell_result() const { return static_cast<ShellResult>((setup >> setup_flag::kShellResultShift) & 3); }
};

inline constexpr uint16_t kNoStatusFile = 0xFFFF;
inline constexpr size_t kMaxAreas = 8;
inline constexpr size_t kMaxEntries = 16;

// A DOS path and where it lies in the fake tree ("" when nowhere).
struct PlacedPath {
  const char* dos;
  const char* host;
};

// The shell argument and the host path of the program it starts.
inline constexpr PlacedPath kShellArguments[8] = {
    {"C:\\4DOS", "/c/4DOS/4DOS.COM"},
    {"C:\\4DOS\\", "/c/4DOS/4DOS.COM"},
    {"c:\\4dos", "/c/4DOS/4DOS.COM"},
    {"C:\\", "/c/4DOS.COM"},
    {"\\", "/c/4DOS.COM"},
    {"C:\\NOSHELL", ""},  // "\\": the current drive's root
    {nullptr, ""},        // no argument at all
    {"C:\\SHELL DIR", "/c/SHELL DIR/4DOS.COM"},
};

// GFILEPATH values: different spellings of /c/BBS/GFILES, the root, and an
// unmapped drive.
inline constexpr const char* kDataDirectories[8] = {
    "C:\\BBS\\GFILES", "C:\\BBS\\GFILES\\",        "GFILES",         "c:\\bbs\\gfiles", "",
    "D:\\GFILES",      "C:\\BBS\\..\\BBS\\GFILES", "C:/BBS/GFILES/",
};

// DLPATH values: with and without the trailing backslash, in lower case,
// the root, an unmapped drive, relative, with a blank, the data directory.
inline constexpr const char* kDownloadDirectories[8] = {
    "C:\\FILES", "C:\\FILES\\", "", "c:\\files", "D:\\FILES", "FILES", "C:\\MY FILES", "C:\\BBS\\GFILES",
};

RunInput DecodeRunInput(const uint8_t* data, size_t size);
// The bytes that decode to `input` (for writing seeds).
std::vector<uint8_t> EncodeRunInput(const RunInput& input);

// A well-formed field holding `text` (at most `capacity` characters).
RawField Field(const std::string& text);

}  // namespace zundral::fuzz
