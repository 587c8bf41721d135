#pragma once

// The BBS's record types: byte offsets and widths of every field, as the
// BBS lays them out (packed, little-endian, counted strings). Records are
// decoded from byte buffers with record_decoding.h, never cast to structs.
// Each record and field keeps the upper-case name that the BBS gives it in
// its file formats, so that a layout can be checked against them field by
// field.

#include <cstddef>

namespace zundral {

struct StringField {  // string[capacity]: a length byte and capacity bytes
  size_t offset;
  size_t capacity;
  constexpr size_t end() const { return offset + capacity + 1; }
};
struct Int16Field {
  size_t offset;
  constexpr size_t end() const { return offset + 2; }
};
struct Int32Field {
  size_t offset;
  constexpr size_t end() const { return offset + 4; }
};
struct BytesField {  // uint8, bool, sets, arrays of bytes, nested records
  size_t offset;
  size_t width;
  constexpr size_t end() const { return offset + width; }
};

// The system status record: only its size and the one field read.
namespace SYSTATREC {
inline constexpr size_t kSize = 5666;
inline constexpr StringField GFILEPATH{0, 79};
}  // namespace SYSTATREC

// One file area of UPLOADS.DAT.
namespace ULREC {
inline constexpr size_t kSize = 237;
inline constexpr StringField NAME{0, 40};
inline constexpr StringField FILENAME{41, 12};
inline constexpr StringField DLPATH{54, 40};
inline constexpr StringField ULPATH{95, 40};
inline constexpr Int16Field MAXFILES{136};
inline constexpr StringField PASSWORD{138, 20};
inline constexpr BytesField ARCTYPE{159, 1};
inline constexpr BytesField CMTTYPE{160, 1};
inline constexpr Int16Field FBDEPTH{161};
inline constexpr BytesField FBSTAT{163, 1};  // set of FBFLAGS
// The bit of FBSTAT for the file-base editor's switch "*.DIR file stored in
// DLPATH": the area's listing lies in its download directory instead of
// the data-files directory.
inline constexpr unsigned kListingInDownloadDirectoryBit = 2;
inline constexpr StringField ACS{164, 20};
inline constexpr StringField ULACS{185, 20};
inline constexpr StringField NAMEACS{206, 20};
inline constexpr Int32Field PERMINDX{227};
inline constexpr BytesField RES{231, 6};
static_assert(RES.end() == kSize);
}  // namespace ULREC

// One record of an area's listing (*.DIR): record 0 is the header whose
// BLOCKS holds the entry count; records 1.. are the entries.
namespace ULFREC {
inline constexpr size_t kSize = 146;
inline constexpr StringField FILENAME{0, 12};
inline constexpr StringField DESCRIPTION{13, 60};
inline constexpr Int16Field FILEPOINTS{74};
inline constexpr Int16Field NACC{76};
inline constexpr BytesField FT{78, 1};
inline constexpr Int16Field BLOCKS{79};
inline constexpr Int16Field OWNER{81};
inline constexpr StringField STOWNER{83, 36};
inline constexpr StringField DATE{120, 8};
inline constexpr Int16Field DATEN{129};
inline constexpr Int32Field VPOINTER{131};
inline constexpr BytesField FILESTAT{135, 1};  // set of FILSTAT
inline constexpr BytesField RES{136, 10};
static_assert(RES.end() == kSize);
}  // namespace ULFREC

}  // namespace zundral
