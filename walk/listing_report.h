#pragma once

#include <string_view>

#include "dos/console.h"

namespace zundral {

// The report lines of a listing walk.

// "Processing *.DIR file: " and the listing's name in yellow, then an empty line.
void ReportListingStart(Console& console, std::string_view listing_name);
// A present file: the name in white, " = " in light gray at column 15, the
// description in light blue.
void ReportPresentFile(Console& console, std::string_view file_name, std::string_view description);
// A missing file: as a present one, with "File Does Not Actually Exist!" in red.
void ReportMissingFile(Console& console, std::string_view file_name);
// A red line after a file's report line: the shell did not record its
// description.
void ReportDescriptionNotRecorded(Console& console, std::string_view reason);
// A red line: the listing at this path could not be read whole.
void ReportUnreadableListing(Console& console, std::string_view listing_path);
// The empty line that closes a listing's part of the report.
void ReportListingEnd(Console& console);

}  // namespace zundral
