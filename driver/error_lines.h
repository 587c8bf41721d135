#pragma once

// The lines a run writes on standard error: warnings, notes, the reason of
// a stop and hints. Every line goes out through here, so that
//  - a control byte in it (below 0x20, and 0x7F) is shown as its code page
//    437 glyph, as the report shows it, and never reaches the terminal raw;
//  - lines written before the title banner are held until the banner is
//    out: the banner clears the screen, and would clear them too.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zundral {

// `line` with every control byte replaced by the UTF-8 of its glyph; other
// bytes, UTF-8 included, are kept.
std::string ShowControlBytes(std::string_view line);

class ErrorLines {
 public:
  // `write_line` writes one line on standard error. Lines are held from the
  // start until Release.
  explicit ErrorLines(std::function<void(const std::string&)> write_line);

  void Write(std::string_view line);
  // Writes the held lines; from now on lines go straight out.
  void Release();

 private:
  std::function<void(const std::string&)> write_line_;
  std::vector<std::string> held_;
  bool holding_ = true;
};

}  // namespace zundral
