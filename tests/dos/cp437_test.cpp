/*
 * Checks the conversions between code page 437 bytes and Unicode text in both directions. On the
 * way out, bytes pass through Converted, and DecodeUtf8 turns the UTF-8 back into code points, so
 * a whole page can be compared with a table indexed by byte. On the way back, UTF-8 and UTF-16
 * input must yield code page bytes, a "?" for what the page lacks, and the first such character in
 * first_missing. The two directions are not mirror images below 0x20: control bytes go out as
 * glyphs, but those glyphs do not come back as control bytes.
 */
#include "dos/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zundral {
namespace {

// Decodes UTF-8 strictly; a malformed sequence gives the code point
// 0xFFFFFFFF so that the comparison fails.
std::vector<char32_t> DecodeUtf8(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the sequence length: 0xCE gives 2, 0xE2 gives 3, 0xF0
    // gives 4. A continuation byte such as 0x80 fits no pattern and gives 0.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // A sequence that would run past the end is rejected here, before the inner loop could read
    // beyond the text. Skipping a single byte keeps the loop moving and lets decoding resume at
    // the next lead byte.
    if (length == 0 || i + length > text.size()) {
      out.push_back(0xFFFFFFFF);
      ++i;
      continue;
    }
    // The mask strips the length bits, leaving 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For E2
    // 86 90 the lead leaves 0x2, the next byte makes it 0x86, and the last makes it 0x2190.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      // Once set, the error value must survive the remaining bytes, so the next line shifts in new
      // bits only while the code is still good.
      if ((next & 0xC0) != 0x80) code = 0xFFFFFFFF;
      code = code == 0xFFFFFFFF ? code : (code << 6) | (next & 0x3F);
    }
    out.push_back(code);
    i += length;
  }
  return out;
}

std::string Converted(std::string_view text) {
  std::string out;
  AppendCp437AsUtf8(text, out);
  return out;
}

// The named glyphs, as the exact UTF-8 bytes that reach the terminal.
TEST(Cp437Test, ControlAndLineDrawingBytesBecomeTheirGlyphs) {
  struct Case {
    char byte;
    const char* utf8;
  } cases[] = {
      {'\x1B', "\xE2\x86\x90"},  // U+2190 LEFTWARDS ARROW: ESC cannot drive the terminal
      {'\x07', "\xE2\x80\xA2"},  // U+2022 BULLET: BEL rings nothing
      {'\xB3', "\xE2\x94\x82"},  // U+2502 BOX DRAWINGS LIGHT VERTICAL
      {'\xE9', "\xCE\x98"},      // U+0398 GREEK CAPITAL LETTER THETA
  };
  for (const auto& c : cases) {
    // Without the step through unsigned char, a platform with signed char would print 0xE9 as
    // ffffffe9.
    EXPECT_EQ(Converted(std::string(1, c.byte)), c.utf8) << std::hex << int(static_cast<unsigned char>(c.byte));
  }
}

TEST(Cp437Test, AsciiTextIsUnchangedAndAppended) {
  // Starting with text in the string shows that the conversion appends and leaves what was there.
  std::string out = "kept ";
  AppendCp437AsUtf8("USAGE:   ZUNDRAL [Path to 4DOS files] ~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./", out);
  EXPECT_EQ(out, "kept USAGE:   ZUNDRAL [Path to 4DOS files] ~!@#$%^&*()_+{}|:\"<>?`-=[]\\;',./");
  EXPECT_EQ(Converted(""), "");
}

// Every byte of the code page, in one text: each becomes exactly one
// character, and no control character comes out.
TEST(Cp437Test, EveryByteBecomesItsCodePageCharacter) {
  // The index is the byte itself, and the row comments give the high half of the byte for the
  // sixteen entries that end there. Both 0x00 and 0x20 are expected as a space, so the table
  // cannot be inverted as it stands.
  const char32_t expected[256] = {
      0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
      0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 00
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 10
      0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
      0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 20
      0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
      0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 30
      0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
      0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 40
      0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
      0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 50
      0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
      0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 60
      0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
      0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 70
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
      0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 80
      0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
      0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 90
      0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
      0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A0
      0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
      0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B0
      0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
      0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C0
      0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D0
      0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
      0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E0
      0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
      0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F0
  };
  // Glyphs that fonts and tables draw with more than one character.
  const std::map<int, std::set<char32_t>> alternatives = {
      {0xE1, {0x00DF, 0x03B2}},         {0xE6, {0x00B5, 0x03BC}},
      {0xEB, {0x03B4, 0x00F0}},         {0xED, {0x03C6, 0x03D5, 0x2205, 0x00F8}},
      {0xEE, {0x03B5, 0x2208, 0x20AC}}, {0xF9, {0x2219, 0x00B7}},
      {0xFA, {0x00B7, 0x2219}},
  };
  std::string all;
  // The first byte is NUL, so the text has to be built as a counted string; as a C string it would
  // be empty.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::vector<char32_t> got = DecodeUtf8(Converted(all));
  // Must stop the test on a mismatch, because the loop below indexes got with every byte value.
  ASSERT_EQ(got.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    auto alternative = alternatives.find(b);
    // A byte listed in alternatives is checked against its set alone and its table entry is not
    // consulted: 0xE1 may give U+00DF or U+03B2.
    if (alternative != alternatives.end()) {
      EXPECT_TRUE(alternative->second.contains(got[b])) << "byte 0x" << std::hex << b << " gave U+" << int(got[b]);
    } else {
      EXPECT_EQ(int(got[b]), int(expected[b])) << "byte 0x" << std::hex << b;
    }
    // Rules out the control ranges below 0x20, 0x7F, and 0x80 to 0x9F. The decoder's 0xFFFFFFFF
    // would pass here; it is the comparison above that catches it.
    EXPECT_TRUE(got[b] >= 0x20 && got[b] != 0x7F && !(got[b] >= 0x80 && got[b] < 0xA0))
        << "control character from byte 0x" << std::hex << b;
  }
}

}  // namespace
}  // namespace zundral

namespace zundral {
namespace {

// Back from Unicode: every byte 0x80-0xFF comes back from its character,
// ASCII and its control bytes stay, and the first character the code page
// lacks is named, as is a byte sequence that is no character.
TEST(Cp437Test, UnicodeTextComesBackAsCodePageBytes) {
  std::string all_high;
  // The counter is an int because an unsigned char could not exceed 0xFF and the loop would not
  // end.
  for (int byte = 0x80; byte <= 0xFF; ++byte) all_high += static_cast<char>(byte);
  // The tail is added after the conversion to UTF-8, so Utf8AsCp437 receives real CR, LF and TAB
  // bytes.
  const Cp437Conversion back = Utf8AsCp437(Cp437AsUtf8(all_high) + "\r\n\tA");
  EXPECT_EQ(back.text, all_high + "\r\n\tA");
  EXPECT_FALSE(back.first_missing);

  struct Case {
    const char* label;
    std::string utf8;
    std::string text;
    std::optional<uint32_t> first_missing;
  };
  // Each unconvertible character or broken sequence costs one "?", and the text around it
  // survives. In the first case both the euro and the emoji become "?", but only the euro, which
  // comes first, is reported.
  const Case cases[] = {
      {"euro and a later emoji", "5 \xE2\x82\xAC \xF0\x9F\x98\x80", "5 ? ?", 0x20AC},
      {"a glyph of a control byte is not taken back", "\xE2\x98\xBA", "?", 0x263A},
      {"a lone continuation byte", "a\x80z", "a?z", 0xFFFD},
      {"a cut sequence at the end", "caf\xC3", "caf?", 0xFFFD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Cp437Conversion converted = Utf8AsCp437(c.utf8);
    EXPECT_EQ(converted.text, c.text);
    EXPECT_EQ(converted.first_missing, c.first_missing);
  }
  // The name is the quoted character followed by its code. U+FFFD reports bytes that are no
  // character, so there is nothing to quote.
  EXPECT_EQ(CharacterName(0x20AC), "\"\xE2\x82\xAC\" (U+20AC)");
  EXPECT_EQ(CharacterName(0x1F600), "\"\xF0\x9F\x98\x80\" (U+1F600)");
  EXPECT_EQ(CharacterName(0xFFFD), "(U+FFFD)");
}

TEST(Cp437Test, Utf16InEitherByteOrderComesBackAsCodePageBytes) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL bytes inside the literal. The literal is split after the byte order
  // mark because "\xFEA" would be read as one hex escape. FF FE means low byte first, so E9 00 is
  // U+00E9, which is 0x82 in the code page.
  EXPECT_EQ(Utf16AsCp437("\xFF\xFE"
                         "A\0\xE9\0\r\0\n\0"s)
                .text,
            "A\x82\r\n");
  EXPECT_EQ(Utf16AsCp437("\xFE\xFF"
                         "\0A\0\xE9"s)
                .text,
            "A\x82");
  // A surrogate pair is one character; a lone surrogate is none.
  const Cp437Conversion emoji = Utf16AsCp437(
      "\xFF\xFE"
      "\x3D\xD8\x00\xDE"
      "B\0"s);
  EXPECT_EQ(emoji.text, "?B");
  EXPECT_EQ(emoji.first_missing, 0x1F600u);
  // The unit D800 is followed by "B" instead of a low surrogate, so it is reported as U+FFFD.
  EXPECT_EQ(Utf16AsCp437("\xFF\xFE"
                         "\x00\xD8"
                         "B\0"s)
                .first_missing,
            0xFFFDu);
}

}  // namespace
}  // namespace zundral
