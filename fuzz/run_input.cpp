/*
 * Turns a fuzzer's bytes into a RunInput and back. DecodeRunInput pulls values through Reader in a
 * fixed order, where earlier flag bytes decide which later values are present, and EncodeRunInput
 * pushes them through Writer in the same order. The two must change together, since the bytes
 * carry no tags and one skipped value shifts everything after it. Short input is no error:
 * decoding goes on with zeros.
 */
#include "fuzz/run_input.h"

#include <algorithm>

namespace zundral::fuzz {
namespace {

constexpr size_t kGfilepathCapacity = 79;
constexpr size_t kFilenameCapacity = 12;
constexpr size_t kDlpathCapacity = 40;
constexpr size_t kDescriptionCapacity = 60;
constexpr size_t kUlrecSize = 237;

// Reads the input from the front; past its end every byte is 0.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t U8() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t U16() {
    // Read in its own statement because the operands of | have no fixed evaluation order; the
    // bytes 34 12 give 0x1234.
    const uint16_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
  }
  // Keeps the length byte as read, even above capacity, but takes only min(length, capacity)
  // characters. With capacity 12, a length of 200 and 5 bytes left, chars gets those 5 bytes and 7
  // zeros. pos_ moves only by the bytes present, so it never passes size_ and size_ - pos_ cannot
  // wrap.
  RawField Field(size_t capacity) {
    RawField field;
    field.length = U8();
    const size_t count = std::min<size_t>(field.length, capacity);
    const size_t available = std::min(count, size_ - pos_);
    field.chars.assign(reinterpret_cast<const char*>(data_ + pos_), available);
    field.chars.resize(count, '\0');
    pos_ += available;
    return field;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class Writer {
 public:
  void U8(uint8_t value) { bytes_.push_back(value); }
  void U16(uint16_t value) {
    U8(static_cast<uint8_t>(value & 0xFF));
    U8(static_cast<uint8_t>(value >> 8));
  }
  // Pads or cuts the characters to the count Reader::Field will take, so what follows stays
  // aligned even when chars and length disagree.
  void Field(const RawField& field, size_t capacity) {
    U8(field.length);
    std::string chars = field.chars;
    chars.resize(std::min<size_t>(field.length, capacity), '\0');
    bytes_.insert(bytes_.end(), chars.begin(), chars.end());
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

RawField Field(const std::string& text) { return RawField{static_cast<uint8_t>(text.size()), text}; }

RunInput DecodeRunInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  RunInput input;
  input.setup = in.U8();
  if (input.raw_gfilepath()) {
    input.gfilepath = in.Field(kGfilepathCapacity);
  } else {
    input.data_directory_index = in.U8() % 8;
  }
  if (input.status_size_given()) input.status_size = in.U16();
  // The remainder keeps the count at 0 to 7, so a byte of 8 means no areas.
  const size_t areas = in.U8() % kMaxAreas;
  for (size_t a = 0; a < areas; ++a) {
    RunArea area;
    area.flags = in.U8();
    area.filename = in.Field(kFilenameCapacity);
    if (area.flags & area_flag::kRawDlpath) {
      area.dlpath = in.Field(kDlpathCapacity);
    } else {
      area.dlpath_index = in.U8() % 8;
    }
    if (area.flags & area_flag::kBlocks) area.blocks = static_cast<int16_t>(in.U16());
    if (area.flags & area_flag::kFbstat) area.fbstat = in.U8();
    const size_t entries = in.U8() % kMaxEntries;
    for (size_t e = 0; e < entries; ++e) {
      RunEntry entry;
      entry.flags = in.U8();
      entry.filename = in.Field(kFilenameCapacity);
      entry.description = in.Field(kDescriptionCapacity);
      area.entries.push_back(std::move(entry));
    }
    // Must wait until the entries are read, because their number is the default; the encoder
    // writes no bytes for it.
    if (!(area.flags & area_flag::kBlocks)) area.blocks = static_cast<int16_t>(area.entries.size());
    if (area.flags & area_flag::kListingSize) area.listing_size = in.U16();
    input.areas.push_back(std::move(area));
  }
  input.uploads_tail = static_cast<uint8_t>(in.U8() % kUlrecSize);
  return input;
}

std::vector<uint8_t> EncodeRunInput(const RunInput& input) {
  Writer out;
  out.U8(input.setup);
  if (input.raw_gfilepath()) {
    out.Field(input.gfilepath, kGfilepathCapacity);
  } else {
    out.U8(input.data_directory_index);
  }
  if (input.status_size_given()) out.U16(input.status_size);
  out.U8(static_cast<uint8_t>(input.areas.size()));
  for (const RunArea& area : input.areas) {
    out.U8(area.flags);
    out.Field(area.filename, kFilenameCapacity);
    if (area.flags & area_flag::kRawDlpath) {
      out.Field(area.dlpath, kDlpathCapacity);
    } else {
      out.U8(area.dlpath_index);
    }
    // The cast keeps the bit pattern, so -1 goes out as FF FF and decodes to -1 again.
    if (area.flags & area_flag::kBlocks) out.U16(static_cast<uint16_t>(area.blocks));
    if (area.flags & area_flag::kFbstat) out.U8(area.fbstat);
    out.U8(static_cast<uint8_t>(area.entries.size()));
    for (const RunEntry& entry : area.entries) {
      out.U8(entry.flags);
      out.Field(entry.filename, kFilenameCapacity);
      out.Field(entry.description, kDescriptionCapacity);
    }
    if (area.flags & area_flag::kListingSize) out.U16(area.listing_size);
  }
  out.U8(input.uploads_tail);
  return out.Take();
}

}  // namespace zundral::fuzz
