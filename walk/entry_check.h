#pragma once

#include <string>
#include <string_view>

namespace zundral {

// How much of a listing's description is printed and handed to the shell.
enum class DescriptionLength {
  kFirst40,  // its first 40 characters, as the DOS program cuts it
  kWhole,    // --full-descriptions: all of it (up to 60 characters)
};

// The description as printed and handed to the shell: its first 40
// characters (or all of it), then every double quote removed, so quotes
// removed are not replaced by later characters. The whole description also
// loses the blanks at its end, which the 40-character cut keeps.
std::string CleanDescription(std::string_view description, DescriptionLength length = DescriptionLength::kFirst40);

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
