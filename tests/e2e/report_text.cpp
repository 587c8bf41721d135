/*
 * Turns what the program printed into lines and builds the lines a test expects, so that a whole
 * report can be compared as one vector. Output is split and its banner taken off; the expected
 * side is put together from groups of lines, one for each part of the report, with the same
 * padding and labels the program has to print. Further checks judge raw output by its bytes:
 * whether it is valid UTF-8 and free of control bytes. The functions share no changing state and
 * can be called in any order.
 */
#include "report_text.h"

#include <regex>

#include <zundral/version.h>

namespace zundral::test {

// "a\nb\n" split at "\n" gives "a", "b" and "". Empty text gives one empty piece, so the result is
// never empty. The separator must not be empty, since the search moves on by its length.
std::vector<std::string> SplitKeepingLast(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
    pieces.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

std::vector<std::string> PlainLines(std::string_view out) {
  std::vector<std::string> lines = SplitKeepingLast(out, "\n");
  // Takes off only the piece after the final "\n"; an empty line that the report itself ends with
  // stays. Calling back() is valid because the split returns at least one piece.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

bool IsBannerLine(std::string_view line) {
  constexpr std::string_view kStart = "ZUNDRAL 4DOS File Description Generator For Telegard ";
  constexpr std::string_view kEnd = " v" ZUNDRAL_VERSION;
  // kStart ends with a blank and kEnd begins with one. The size check keeps the two from sharing a
  // blank, so a line with nothing between description and version needs two of them.
  return line.size() >= kStart.size() + kEnd.size() && line.starts_with(kStart) && line.ends_with(kEnd);
}

std::vector<std::string> AfterBanner(const std::vector<std::string>& lines) {
  // With fewer than two lines, begin() + 2 would lie past the end.
  if (lines.size() < 2) return {};
  return std::vector<std::string>(lines.begin() + 2, lines.end());
}

std::vector<std::string> Processing(const std::string& listing) { return {"Processing *.DIR file: " + listing, ""}; }

std::string ReportLine(const std::string& name, const std::string& text) {
  std::string line = "  " + name;
  // "  X" is filled up to 14 characters, so the text starts at column 18. A name of 12 characters,
  // the longest 8.3 name, fits exactly; a longer one is not cut and moves the rest to the right.
  if (line.size() < 14) line.resize(14, ' ');
  return line + " = " + text;
}

std::string Missing(const std::string& name) { return ReportLine(name, "File Does Not Actually Exist!"); }

std::string CouldNotRead(const std::string& dos_path) { return "Could not read " + dos_path; }

std::string NotMapped(const std::string& name, char drive) {
  return ReportLine(name, std::string("Drive ") + drive + ": Not Mapped");
}

std::string NotRecorded(const std::string& reason) { return "  Description not recorded: " + reason; }

std::vector<std::string> Summary(const Counts& counts) {
  std::vector<std::string> lines = {
      "ZUNDRAL Finished!",
      "",
      "Total *.DIR Files Processed: " + std::to_string(counts.dirs),
      "       Total Good Filenames: " + std::to_string(counts.good),
      "   Total Non-Existing Files: " + std::to_string(counts.bad),
  };
  // The failure lines have a fixed order, whatever happened first in the run.
  if (counts.unmapped != 0) lines.push_back("   Files On Unmapped Drives: " + std::to_string(counts.unmapped));
  if (counts.unsearchable != 0) lines.push_back(" Files In Unsearchable Dirs: " + std::to_string(counts.unsearchable));
  if (counts.not_recorded != 0) lines.push_back("  Descriptions Not Recorded: " + std::to_string(counts.not_recorded));
  if (counts.unreadable != 0) lines.push_back("     Unreadable *.DIR Files: " + std::to_string(counts.unreadable));
  lines.push_back("");
  return lines;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> groups) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& group : groups) all.insert(all.end(), group.begin(), group.end());
  return all;
}

std::string StripConsoleSequences(const std::string& out) {
  // Only these sequences are removed. Any other stays in the text, where it makes a comparison
  // fail.
  static const std::regex kOwnSequence("\x1b\\[(0|3[17]|9[2347])m|\x1b\\[2J|\x1b\\[H|\x1b\\[15G");
  return std::regex_replace(out, kOwnSequence, "");
}

// The first byte tells how many bytes follow and gives the top bits, and each further byte adds
// six. For é, C3 A9: C3 gives 3 and one more byte, A9 gives 0x29, together 0xE9.
bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t code = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if ((byte & 0xE0) == 0xC0) {
      extra = 1;
      code = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
      extra = 2;
      code = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
      extra = 3;
      code = byte & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the character's last byte, so the loop below stays inside the
    // text.
    if (i + extra >= text.size()) return false;  // cut short
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // No overlong forms, no surrogates, nothing beyond U+10FFFF.
    static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // The least value is looked up by the number of extra bytes: C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    if (code < kLeast[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += extra + 1;
  }
  return true;
}

bool HasControlBytes(std::string_view text, std::string_view allowed) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The unsigned copy matters: where char is signed, the bytes of é would be negative and count
    // as below 0x20. DEL is reported even if the caller allows it.
    if ((byte < 0x20 && allowed.find(c) == std::string_view::npos) || byte == 0x7F) return true;
  }
  return false;
}

bool IsReadablePlainReport(std::string_view out) { return IsValidUtf8(out) && !HasControlBytes(out, "\n"); }

}  // namespace zundral::test
