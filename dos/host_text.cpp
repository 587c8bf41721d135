/*
 * Checks text for valid UTF-8 and makes it printable. Utf8SequenceLength is the single judge of
 * validity: the other functions walk the text by the length it returns, and a length of 0 marks
 * one bad byte. The two appending functions add to what `out` already holds and differ in how they
 * treat valid control characters.
 */
#include "dos/host_text.h"

#include "dos/cp437.h"

namespace zundral {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the highest digit first and pads with zeros: 0x85 gives "85" with 2 digits (shifts 4, 0)
// and "0085" with 4.
void AppendEscape(std::string& out, const char* prefix, unsigned value, int digits) {
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHexDigits[(value >> shift) & 0xF];
}

bool InRange(std::string_view text, size_t at, unsigned low, unsigned high) {
  if (at >= text.size()) return false;
  const auto byte = static_cast<unsigned char>(text[at]);
  return byte >= low && byte <= high;
}

}  // namespace

// `at` must lie inside `text`, as the lead byte is read without a check; the bytes after it are
// checked against the end.
size_t Utf8SequenceLength(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return 1;
  // The second byte's range rules out overlong forms, surrogates and code
  // points past U+10FFFF; later bytes are plain continuation bytes.
  unsigned second_low = 0x80, second_high = 0xBF;
  size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // For example, E0 9F BF would spell U+07FF, which fits in two bytes, so a second byte below A0
    // is refused.
    if (lead == 0xE0) second_low = 0xA0;
    if (lead == 0xED) second_high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;
  } else {
    return 0;
  }
  if (!InRange(text, at + 1, second_low, second_high)) return 0;
  for (size_t i = 2; i < length; ++i)
    if (!InRange(text, at + i, 0x80, 0xBF)) return 0;
  return length;
}

bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8SequenceLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

void AppendEscapingNonUtf8(std::string_view text, std::string& out) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8SequenceLength(text, at);
    if (length == 0) {
      AppendEscape(out, "\\x", static_cast<unsigned char>(text[at]), 2);
      // Only one byte is skipped, so valid text right behind a broken sequence survives: E2 41
      // becomes "\xE2A".
      ++at;
      continue;
    }
    out.append(text.substr(at, length));
    at += length;
  }
}

void AppendHostText(std::string_view text, std::string& out) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = Utf8SequenceLength(text, at);
    const auto lead = static_cast<unsigned char>(text[at]);
    // This test has to come first: the C2 branch below reads text[at + 1], which surely exists
    // only once the sequence is known to be valid.
    if (length == 0) {
      AppendEscape(out, "\\x", lead, 2);
    } else if (lead < 0x20 || lead == 0x7F) {
      AppendCp437AsUtf8(text.substr(at, 1), out);
    } else if (lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) <= 0x9F) {
      // U+0080-U+009F: C1 controls, which code page 437 has no glyph for.
      AppendEscape(out, "\\u", static_cast<unsigned char>(text[at + 1]), 4);
    } else {
      out.append(text.substr(at, length));
    }
    at += length == 0 ? 1 : length;
  }
}

std::string ShowHostText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  AppendHostText(text, shown);
  return shown;
}

}  // namespace zundral
