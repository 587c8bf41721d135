#pragma once

#include <string>
#include <string_view>

namespace zundral {

// The description as printed and handed to the shell: its first 40
// characters, then every double quote removed (so quotes removed are not
// replaced by later characters).
std::string CleanDescription(std::string_view description);

// The file name with every blank removed.
std::string CleanFileName(std::string_view file_name);

// True when a cleaned name can name a file of the area's directory: not
// empty, "." or "..", and holding none of \ / : * ? ". Any other name would
// be tested and described outside the area, or as a pattern, or would put a
// second pair of quotes into the shell's command line.
bool NamesFileInDirectory(std::string_view file_name);

}  // namespace zundral
