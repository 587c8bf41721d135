/*
 * Encodes BBS records into byte buffers and writes buffers to host files. The Put functions place
 * single values at checked offsets, RecordImage finds those offsets by field name in a
 * RecordLayout, and the Encode functions chain its setters into records and join records into
 * files. A record starts out zeroed, so a field that nobody sets reads as 0. Values that do not
 * fit throw instead of being shortened, except for strings with a raw length byte, which are cut
 * at the field's end. Only WriteBytes touches the disk.
 */
#include "tools/bbs_writer.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <utility>

namespace zundral::tools {
namespace {

// Compares by subtraction because offset + width could wrap around. With a 10-byte buffer, offset
// 8 and width 4, only 2 bytes are left, so it throws.
void CheckRange(const Bytes& buffer, std::size_t offset, std::size_t width) {
  if (offset > buffer.size() || width > buffer.size() - offset) {
    throw std::out_of_range("write of " + std::to_string(width) + " bytes at offset " + std::to_string(offset) +
                            " beyond a buffer of " + std::to_string(buffer.size()) + " bytes");
  }
}

// Takes 64-bit values so that the test happens before the caller narrows the number.
void CheckFits(std::int64_t value, std::int64_t low, std::int64_t high, std::string_view field) {
  if (value < low || value > high) {
    throw std::out_of_range("value " + std::to_string(value) + " does not fit field " + std::string(field));
  }
}

}  // namespace

// The length need not agree with chars. Setting length_byte also switches off the capacity check
// in PutCountedString.
CountedString CountedString::Raw(std::uint8_t length, std::string chars, std::string padding) {
  CountedString text(std::move(chars));
  text.length_byte = length;
  text.padding = std::move(padding);
  return text;
}

void PutUint8(Bytes& buffer, std::size_t offset, std::uint8_t value) {
  CheckRange(buffer, offset, 1);
  buffer[offset] = value;
}

void PutInt16(Bytes& buffer, std::size_t offset, std::int16_t value) {
  CheckRange(buffer, offset, 2);
  // The unsigned copy holds the two's complement bits, so shifting is well defined for negative
  // values: -2 becomes 0xFFFE and is stored as FE FF.
  const auto bits = static_cast<std::uint16_t>(value);
  buffer[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  buffer[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

void PutInt32(Bytes& buffer, std::size_t offset, std::int32_t value) {
  CheckRange(buffer, offset, 4);
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) {
    buffer[offset + i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
  }
}

// Writes all capacity + 1 bytes, so nothing of an earlier value survives. With capacity 5, "AB" is
// stored as 02 41 42 00 00 00.
void PutCountedString(Bytes& buffer, std::size_t offset, std::size_t capacity, const CountedString& text) {
  CheckRange(buffer, offset, capacity + 1);
  // The length byte cannot express more than 255 characters.
  if (capacity > 255) throw std::invalid_argument("counted string capacity above 255");
  if (!text.length_byte && text.value.size() > capacity) {
    throw std::length_error("\"" + text.value + "\" is longer than " + std::to_string(capacity) + " characters");
  }
  buffer[offset] = text.length_byte ? *text.length_byte : static_cast<std::uint8_t>(text.value.size());
  const std::string content = text.value + text.padding;
  // Stops at the capacity, which cuts an overlong value or padding of a raw string before it
  // reaches the next field.
  for (std::size_t i = 0; i < capacity; ++i) {
    buffer[offset + 1 + i] = i < content.size() ? static_cast<std::uint8_t>(content[i]) : 0;
  }
}

// The first byte is the one that holds low, whose bit position is not shifted to 0. For 10..20 the
// set takes 20/8 - 10/8 + 1 = 2 bytes, and member 17 sets bit 1 of the second byte. Repeated
// members set the same bit again and do no harm.
Bytes EncodeSet(const std::vector<int>& members, int low, int high) {
  if (low < 0 || high < low || high > 255) throw std::invalid_argument("bad set bounds");
  Bytes bytes(static_cast<std::size_t>(high / 8 - low / 8 + 1), 0);
  for (int member : members) {
    if (member < low || member > high) {
      throw std::out_of_range("set member " + std::to_string(member) + " outside " + std::to_string(low) + ".." +
                              std::to_string(high));
    }
    bytes[static_cast<std::size_t>(member / 8 - low / 8)] |= static_cast<std::uint8_t>(1u << (member % 8));
  }
  return bytes;
}

// Keeps a reference to the layout, not a copy, so the layout must outlive the image.
RecordImage::RecordImage(const RecordLayout& layout) : layout_(layout), bytes_(layout.size, 0) {}

// Guards the typed setters: a field of another kind throws before any byte is written.
const FieldLayout& RecordImage::FieldOfKind(std::string_view field, FieldKind kind) const {
  const FieldLayout& slot = layout_.Field(field);
  if (slot.kind != kind) {
    throw std::invalid_argument(std::string(layout_.name) + "." + std::string(field) + " is not of that type");
  }
  return slot;
}

// The field's kind in the layout, not the caller, decides the width and the accepted range. It
// returns the image itself so that calls can be chained.
RecordImage& RecordImage::SetNumber(std::string_view field, std::int64_t value) {
  const FieldLayout& slot = layout_.Field(field);
  switch (slot.kind) {
    case FieldKind::kInt16:
      CheckFits(value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(), field);
      PutInt16(bytes_, slot.offset, static_cast<std::int16_t>(value));
      break;
    case FieldKind::kInt32:
      CheckFits(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), field);
      PutInt32(bytes_, slot.offset, static_cast<std::int32_t>(value));
      break;
    case FieldKind::kUint8:
    case FieldKind::kBool:
      CheckFits(value, 0, 255, field);
      PutUint8(bytes_, slot.offset, static_cast<std::uint8_t>(value));
      break;
    default:
      throw std::invalid_argument(std::string(layout_.name) + "." + std::string(field) + " is not a number");
  }
  return *this;
}

RecordImage& RecordImage::SetString(std::string_view field, const CountedString& text) {
  const FieldLayout& slot = FieldOfKind(field, FieldKind::kString);
  // The slot's width includes the length byte, so a field 13 bytes wide holds 12 characters.
  PutCountedString(bytes_, slot.offset, slot.width - 1, text);
  return *this;
}

// Checks the size but not the kind, so it can overwrite a field of any type.
RecordImage& RecordImage::SetRaw(std::string_view field, const Bytes& raw) {
  const FieldLayout& slot = layout_.Field(field);
  if (raw.size() > slot.width) {
    throw std::length_error(std::to_string(raw.size()) + " bytes do not fit " + std::string(layout_.name) + "." +
                            std::string(field));
  }
  std::copy(raw.begin(), raw.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(slot.offset));
  return *this;
}

// bytes() refers into the temporary image; returning Bytes by value copies it before the image is
// destroyed.
Bytes EncodeStatus(const CountedString& gfilepath) {
  return RecordImage(SystatRecLayout()).SetString("GFILEPATH", gfilepath).bytes();
}

Bytes EncodeArea(const AreaFields& area) {
  return RecordImage(UlRecLayout())
      .SetString("NAME", area.name)
      .SetString("FILENAME", area.filename)
      .SetString("DLPATH", area.dlpath)
      .SetString("ULPATH", area.ulpath)
      .SetRaw("FBSTAT", Bytes{area.fbstat})
      .bytes();
}

Bytes EncodeUploads(const std::vector<AreaFields>& areas) {
  Bytes file;
  // The constant only sizes the reservation; the bytes appended come from the layout's own size.
  file.reserve(areas.size() * kUlRecSize);
  for (const AreaFields& area : areas) AppendRecord(file, EncodeArea(area));
  return file;
}

Bytes EncodeEntry(const EntryFields& entry) {
  return RecordImage(UlfRecLayout())
      .SetString("FILENAME", entry.filename)
      .SetString("DESCRIPTION", entry.description)
      .SetNumber("BLOCKS", entry.blocks)
      .bytes();
}

// The header has the same layout as an entry, so entry i, counted from 0, starts i + 1 records
// into the file.
Bytes EncodeListingHeader(std::int16_t count) { return RecordImage(UlfRecLayout()).SetNumber("BLOCKS", count).bytes(); }

// The count is not compared with entries.size(), so a listing whose header disagrees with its
// contents can be built.
Bytes EncodeListing(std::int16_t count, const std::vector<EntryFields>& entries) {
  Bytes file = EncodeListingHeader(count);
  file.reserve((entries.size() + 1) * kUlfRecSize);
  for (const EntryFields& entry : entries) AppendRecord(file, EncodeEntry(entry));
  return file;
}

Bytes EncodeListing(const std::vector<EntryFields>& entries) {
  // Must come before the cast below: 32768 does not fit a signed 16-bit count.
  if (entries.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
    throw std::out_of_range("a listing holds at most 32767 entries");
  }
  return EncodeListing(static_cast<std::int16_t>(entries.size()), entries);
}

void AppendRecord(Bytes& file, const Bytes& record) { file.insert(file.end(), record.begin(), record.end()); }

Bytes CutTo(const Bytes& file, std::size_t size) {
  // Without the minimum, a size beyond the end would form an iterator outside the vector.
  return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min(size, file.size())));
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the check below also catches errors that appear only then. A
  // failed open leaves the stream in a failed state and ends there too.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace zundral::tools
