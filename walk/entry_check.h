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

// True when the download path and a cleaned name can name a file of the
// area's directory that the shell's command line can carry whole. The name
// is not empty, "." or "..", and holds none of \ / : * ?; neither holds a
// double quote or a control byte, and the path does not begin with a blank.
// No DOS file has such a name. Tested as written, other names would be looked
// for and described outside the area or as patterns, or the shell would read
// another name than the one tested.
bool NamesDescribableFile(std::string_view download_path, std::string_view file_name);

}  // namespace zundral
