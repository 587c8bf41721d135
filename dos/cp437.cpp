/*
 * Converts text between code page 437 and Unicode. Towards UTF-8, a byte is looked up in one glyph
 * table and its code point encoded; Cp437NameAsUtf8 lets ASCII bytes through unchanged instead.
 * Back from UTF-8 or UTF-16, a decoder takes out one code point at a time and hands it to
 * AppendAsCp437, which looks for its byte, writes '?' when there is none and records the first
 * character lost that way. CharacterName puts a code point into readable form.
 */
#include "dos/cp437.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace zundral {
namespace {

// The Unicode code point of every code page 437 glyph, as a DOS text screen
// shows the byte. 0x00 shows as a blank.
constexpr std::array<uint16_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Encodes in one to four bytes by the size of the code point: U+00E9 becomes C3 A9, and U+2592
// becomes E2 96 92. The table's glyphs need three at most; the four-byte form serves
// CharacterName, which can be given any code point.
void AppendUtf8(uint32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point >= 0x10000) {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace

void AppendCp437AsUtf8(std::string_view text, std::string& out) {
  // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
  for (char c : text) AppendUtf8(kGlyphs[static_cast<unsigned char>(c)], out);
}

std::string Cp437NameAsUtf8(std::string_view name) {
  std::string utf8;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // ASCII bytes skip the table because it holds screen glyphs for the control bytes, which would
    // change a name that contains one.
    if (byte < 0x80)
      utf8.push_back(c);
    else
      AppendUtf8(kGlyphs[byte], utf8);
  }
  return utf8;
}

namespace {

// The byte of a character in code page 437, or nothing. The glyphs of the
// control bytes are not taken back: such a byte would break a line.
std::optional<char> Cp437ByteOf(uint32_t code_point) {
  // ASCII stands for itself, control characters included, as in Cp437NameAsUtf8.
  if (code_point < 0x80) return static_cast<char>(code_point);
  // Only the upper half is searched, so a glyph that the table holds for a control byte, such as
  // U+263A, gives nothing.
  for (int byte = 0x80; byte <= 0xFF; ++byte)
    if (kGlyphs[static_cast<size_t>(byte)] == code_point) return static_cast<char>(byte);
  return std::nullopt;
}

// Marks input that could not be decoded. A real U+FFFD in the text is treated the same way.
constexpr uint32_t kNotACharacter = 0xFFFD;

void AppendAsCp437(uint32_t code_point, Cp437Conversion& out) {
  const std::optional<char> byte = code_point == kNotACharacter ? std::nullopt : Cp437ByteOf(code_point);
  out.text += byte ? *byte : '?';
  // Tells a substituted '?' from one that stood in the text: only a substitution sets
  // first_missing, and later ones leave the first in place.
  if (!byte && !out.first_missing) out.first_missing = code_point;
}

}  // namespace

Cp437Conversion Utf8AsCp437(std::string_view utf8) {
  Cp437Conversion out;
  // Each step takes at least one byte and writes exactly one, so the result is never longer than
  // the input.
  out.text.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    // The lead byte's high bits give the length of the sequence; 0 means the byte cannot begin
    // one, such as a stray continuation byte.
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    uint32_t code_point = kNotACharacter;
    // After a malformed or cut-off sequence only its first byte is skipped, so the character
    // behind it survives: C3 followed by "A" gives "?A".
    size_t taken = 1;
    if (length != 0 && at + length <= utf8.size()) {
      // The mask strips the length bits of a longer sequence: for C3 A9 it is 0x1F, which leaves
      // 3, and 3 << 6 | 0x29 is U+00E9. A single byte is taken whole, as the shift by 1 would cut
      // off its bit 6.
      uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
      bool whole = true;
      for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[at + i]);
        whole = whole && (next & 0xC0) == 0x80;
        value = value << 6 | (next & 0x3F);
      }
      if (whole) {
        code_point = value;
        taken = length;
      }
    }
    AppendAsCp437(code_point, out);
    at += taken;
  }
  return out;
}

Cp437Conversion Utf16AsCp437(std::string_view utf16_with_mark) {
  Cp437Conversion out;
  // Anything but the mark FE FF is read as little-endian.
  const bool big_endian = utf16_with_mark.starts_with("\xFE\xFF");
  const auto unit_at = [&](size_t at) {
    const auto first = static_cast<unsigned char>(utf16_with_mark[at]);
    const auto second = static_cast<unsigned char>(utf16_with_mark[at + 1]);
    return static_cast<uint32_t>(big_endian ? first << 8 | second : second << 8 | first);
  };
  // Starts behind the two bytes of the mark; empty input gives an empty result.
  for (size_t at = 2; at + 1 < utf16_with_mark.size(); at += 2) {
    uint32_t code_point = unit_at(at);
    if (code_point >= 0xD800 && code_point < 0xDC00 && at + 3 < utf16_with_mark.size()) {
      const uint32_t low = unit_at(at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is
        // U+1F600. The extra step of 2 passes over the low half.
        code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    // A joined pair is at least 0x10000 by now, so only a surrogate without its partner is caught.
    // The unit after it is still read in its own right.
    if (code_point >= 0xD800 && code_point < 0xE000) code_point = kNotACharacter;
    AppendAsCp437(code_point, out);
  }
  // A last odd byte is no whole unit; it shows as one '?' instead of vanishing.
  if (utf16_with_mark.size() % 2 != 0) AppendAsCp437(kNotACharacter, out);
  return out;
}

// Gives "é" (U+00E9), quotes included, for a character that can be shown, and just (U+0009) for a
// control character or U+FFFD. The buffer has room for the longest number, eight hex digits.
std::string CharacterName(uint32_t code_point) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code_point));
  std::string name;
  if (code_point >= 0x20 && code_point != 0x7F && code_point != kNotACharacter) {
    name += '"';
    AppendUtf8(code_point, name);
    name += "\" (";
  } else {
    name += "(";
  }
  return name + number + ")";
}

// Control bytes come out as glyphs too, so the result holds no line break even when `text` does.
std::string Cp437AsUtf8(std::string_view text) {
  std::string utf8;
  AppendCp437AsUtf8(text, utf8);
  return utf8;
}

}  // namespace zundral
