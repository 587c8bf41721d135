#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zundral {

// Appends the UTF-8 of the code page 437 glyph of every byte of text:
// 0x20-0x7E unchanged, 0x01-0x1F and 0x7F as their graphic glyphs
// (so no byte reaches the terminal as a control character), 0x80-0xFF as
// the code page's characters, 0x00 as a blank.
void AppendCp437AsUtf8(std::string_view text, std::string& out);

// DOS text (a DOS path, a message holding one) as the report shows it, in
// UTF-8: for a line on standard error or a JSON string.
std::string Cp437AsUtf8(std::string_view text);

// A DOS name's bytes as the name DOS programs that map code page 437 to
// Unicode give a host file (DOSBox Staging, a DOS box of Windows with OEM
// code page 437): 0x80-0xFF as the code page's characters in UTF-8, every
// other byte as it is.
std::string Cp437NameAsUtf8(std::string_view name);

// Unicode text (UTF-8, or UTF-16 with its byte-order mark) in code page
// 437: every character that the code page has becomes its byte (ASCII,
// controls included, as it is); one that it has not, and a byte sequence
// that is no character, becomes '?', and the first such is named.
struct Cp437Conversion {
  std::string text;
  std::optional<uint32_t> first_missing;  // the first character code page 437 lacks (U+FFFD: not a character)
};
Cp437Conversion Utf8AsCp437(std::string_view utf8);
Cp437Conversion Utf16AsCp437(std::string_view utf16_with_mark);

// A character as a message names it: "€" (U+20AC), in UTF-8.
std::string CharacterName(uint32_t code_point);

}  // namespace zundral
