#pragma once

#include <string_view>

#include "dos/console.h"

namespace zundral {

// The title banner: clears the screen (unless `clear_screen` is false: then
// it is written where the cursor is) and writes the program's name, its
// description, the credit text and "v" version in colour, then an empty
// line unless `empty_line` is false.
void WriteTitleBanner(Console& console, std::string_view name, std::string_view description, std::string_view version,
                      bool clear_screen = true, bool empty_line = true);

}  // namespace zundral
