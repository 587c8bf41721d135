#pragma once

// The plain-mode report as lines, and the lines a run is expected to write.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zundral::test {

// Splits at every `separator`; the piece after the last one is kept, so
// that joining the pieces gives the text back.
std::vector<std::string> SplitKeepingLast(std::string_view text, std::string_view separator);

// The lines of a plain report that ends in "\n" (a last line without one is
// kept as it is, so that the comparison shows it).
std::vector<std::string> PlainLines(std::string_view out);

// The lines after the banner line and its empty line; the banner itself is
// checked by the caller (ExpectBanner).
std::vector<std::string> AfterBanner(const std::vector<std::string>& lines);

// True when the banner line is "ZUNDRAL ", the description, a credit text
// that begins and ends with a blank, and "v" and the version.
bool IsBannerLine(std::string_view line);

// The lines of one listing's announcement: the "Processing" line and the
// empty line.
std::vector<std::string> Processing(const std::string& listing);
// A report line: two blanks and the name, " = " at column 15, the text.
std::string ReportLine(const std::string& name, const std::string& text);
std::string Missing(const std::string& name);
std::string CouldNotRead(const std::string& dos_path);
// The report line of a file on drive `drive`, which is not mapped.
std::string NotMapped(const std::string& name, char drive);
std::string NotRecorded(const std::string& reason);

struct Counts {
  int64_t dirs = 0;
  int64_t good = 0;
  int64_t bad = 0;
  int64_t not_recorded = 0;
  int64_t unreadable = 0;
  int64_t unmapped = 0;      // files on unmapped drives
  int64_t unsearchable = 0;  // files in directories that cannot be searched
};
// "ZUNDRAL Finished!", the count lines (the failure lines only when not 0)
// and the closing empty line.
std::vector<std::string> Summary(const Counts& counts);

// Concatenates groups of lines.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> groups);

// Terminal output less the console's own sequences: the colours it uses,
// the reset, clearing the screen, the cursor home and the move to column 15.
std::string StripConsoleSequences(const std::string& out);

bool IsValidUtf8(std::string_view text);
// Valid UTF-8 with no control byte but "\n": no escape byte, nothing that
// would drive a terminal.
bool IsReadablePlainReport(std::string_view out);
// Bytes that would drive a terminal: any below 0x20 other than the allowed
// line-end bytes, and DEL.
bool HasControlBytes(std::string_view text, std::string_view allowed);

}  // namespace zundral::test
