#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zundral {

// Host text (host paths, messages, variable values) is UTF-8 on Linux; it
// may hold any bytes, though. Unlike code page 437 text, where 0x80-0x9F
// are letters, here they are C1 controls or bytes that are no UTF-8.

// The length of the valid UTF-8 sequence at text[at], or 0 when the byte
// there starts none (a stray continuation byte, a cut or overlong
// sequence, a surrogate, a code point past U+10FFFF).
size_t Utf8SequenceLength(std::string_view text, size_t at);

bool IsUtf8(std::string_view text);

// Appends `text` with every byte that is not part of valid UTF-8 written as
// \xNN (two upper-case hex digits); valid UTF-8 is kept.
void AppendEscapingNonUtf8(std::string_view text, std::string& out);

// Appends `text` as a person may read it on a terminal: as AppendEscapingNonUtf8
// does, and besides the C0 controls (below 0x20) and DEL as their code page
// 437 glyphs, as the report shows them, and the C1 controls U+0080-U+009F
// as \u0080-\u009F. No control reaches the terminal raw.
void AppendHostText(std::string_view text, std::string& out);

// `text` as AppendHostText shows it: a host path or a line for standard
// error as a person may read it.
std::string ShowHostText(std::string_view text);

}  // namespace zundral
