/*
 * Decodes counted strings and little-endian integers from a record's bytes; the field must lie
 * wholly inside the span.
 */
#include "bbsdata/record_decoding.h"

#include <algorithm>

namespace zundral {

std::string ReadString(std::span<const uint8_t> record, StringField field) {
  const size_t length = std::min<size_t>(record[field.offset], field.capacity);
  const auto* first = reinterpret_cast<const char*>(record.data() + field.offset + 1);
  return std::string(first, length);
}

int16_t ReadInt16(std::span<const uint8_t> record, Int16Field field) {
  const uint16_t low = record[field.offset];
  const uint16_t high = record[field.offset + 1];
  // Bytes 0xFE 0xFF join to 0xFFFE, which the signed cast turns into -2.
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

}  // namespace zundral
