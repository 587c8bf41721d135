#pragma once

// Writes the BBS's record files (STATUS.DAT, UPLOADS.DAT, *.DIR listings)
// from field values, for tests, the sample BBS and benchmarks. It knows the
// record layouts on its own (tools/record_layout.h) and shares no code with
// the program's readers, so that a wrong offset in one shows up against the
// other.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/record_layout.h"

namespace zundral::tools {

using Bytes = std::vector<std::uint8_t>;

// A counted-string value. `value` may hold any byte values 0-255.
// Well formed (no raw length byte): the length byte is value.size(), which
// must fit the field's capacity (std::length_error otherwise).
// Damaged: with `length_byte` set, that byte is written as the length
// whatever the value; the value's bytes and then `padding` follow, both cut
// at the field's capacity.
// Unused bytes of the field are 0 unless `padding` fills them.
struct CountedString {
  CountedString() = default;
  CountedString(std::string text) : value(std::move(text)) {}  // NOLINT: implicit on purpose
  CountedString(const char* text) : value(text) {}             // NOLINT: implicit on purpose

  // A string with a raw length byte (for example 255, above any capacity).
  static CountedString Raw(std::uint8_t length, std::string chars, std::string padding = {});

  std::string value;
  std::optional<std::uint8_t> length_byte;
  std::string padding;  // bytes written right after the value
};

// Little-endian writes into a buffer; std::out_of_range past its end.
void PutUint8(Bytes& buffer, std::size_t offset, std::uint8_t value);
void PutInt16(Bytes& buffer, std::size_t offset, std::int16_t value);
void PutInt32(Bytes& buffer, std::size_t offset, std::int32_t value);
// A counted string of `capacity` characters (capacity + 1 bytes).
void PutCountedString(Bytes& buffer, std::size_t offset, std::size_t capacity, const CountedString& text);

// The bytes of a set over the ordinals low..high holding `members`
// (bit e mod 8 of byte e div 8 - low div 8). Members outside low..high
// throw std::out_of_range.
Bytes EncodeSet(const std::vector<int>& members, int low, int high);

// One record of a given layout, all bytes 0 until fields are set.
class RecordImage {
 public:
  explicit RecordImage(const RecordLayout& layout);

  // Numeric fields: int16, int32, uint8 and bool (bool takes any byte, so
  // that damaged values can be written). Values that do not fit throw
  // std::out_of_range.
  RecordImage& SetNumber(std::string_view field, std::int64_t value);
  // Counted-string fields.
  RecordImage& SetString(std::string_view field, const CountedString& text);
  // Any field as raw bytes (arrays, sets, inline records): at most the
  // field's width; the rest of the field is left as it is.
  RecordImage& SetRaw(std::string_view field, const Bytes& raw);

  const Bytes& bytes() const { return bytes_; }

 private:
  const FieldLayout& FieldOfKind(std::string_view field, FieldKind kind) const;

  const RecordLayout& layout_;
  Bytes bytes_;
};

// STATUS.DAT: one SYSTATREC whose GFILEPATH is set, every other byte 0.
Bytes EncodeStatus(const CountedString& gfilepath);

// One file area (ULREC); the fields the program reads and the two that
// name the area.
struct AreaFields {
  CountedString name;
  CountedString filename;  // the listing's name without ".DIR"
  CountedString dlpath;    // download directory
  CountedString ulpath;
  std::uint8_t fbstat = 0;  // the area's flag set, as its raw byte
};
Bytes EncodeArea(const AreaFields& area);
// UPLOADS.DAT: the areas' records one after the other.
Bytes EncodeUploads(const std::vector<AreaFields>& areas);

// One listing entry (ULFREC).
struct EntryFields {
  CountedString filename;
  CountedString description;
  std::int16_t blocks = 0;  // the entry's own BLOCKS (the file's size in blocks)
};
Bytes EncodeEntry(const EntryFields& entry);
// A listing's header record: a ULFREC whose BLOCKS holds the entry count.
Bytes EncodeListingHeader(std::int16_t count);
// A whole listing: the header with `count`, then the entries.
Bytes EncodeListing(std::int16_t count, const std::vector<EntryFields>& entries);
// A whole listing whose header count is the number of entries
// (std::out_of_range above 32767).
Bytes EncodeListing(const std::vector<EntryFields>& entries);

// Appends `record` to `file` (for record files built piece by piece).
void AppendRecord(Bytes& file, const Bytes& record);
// The first `size` bytes of `file` (all of it when shorter): truncated
// files and trailing partial records.
Bytes CutTo(const Bytes& file, std::size_t size);

// Writes `bytes` to a host file, replacing it; std::runtime_error on failure.
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace zundral::tools
