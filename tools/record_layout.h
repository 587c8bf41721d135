#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace zundral::tools {

// How a field's bytes are written.
enum class FieldKind {
  kInt16,   // 2 bytes, little-endian, signed
  kInt32,   // 4 bytes, little-endian, signed
  kUint8,   // 1 byte
  kBool,    // 1 byte, 0 or 1 (any byte may be written)
  kString,  // counted string: length byte + (width - 1) character bytes
  kRaw,     // arrays, sets and inline records: written as raw bytes
};

// One field of a record: its name, byte offset and width.
struct FieldLayout {
  std::string_view name;
  std::size_t offset;
  std::size_t width;
  FieldKind kind;
};

// A record type: its size and its fields in declaration order.
struct RecordLayout {
  std::string_view name;
  std::size_t size;
  std::span<const FieldLayout> fields;

  // The field of that name; throws std::invalid_argument when there is none.
  const FieldLayout& Field(std::string_view field_name) const;
};

inline constexpr std::size_t kSystatRecSize = 5666;  // STATUS.DAT
inline constexpr std::size_t kUlRecSize = 237;       // UPLOADS.DAT
inline constexpr std::size_t kUlfRecSize = 146;      // *.DIR

// The record types of the BBS files, every field at its offset.
const RecordLayout& SystatRecLayout();
const RecordLayout& UlRecLayout();
const RecordLayout& UlfRecLayout();

}  // namespace zundral::tools
