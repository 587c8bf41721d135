#pragma once

// The lines a run writes on standard error: warnings, notes, the reason of
// a stop and hints. Every line goes out through here, so that
//  - it is host text: no control in it reaches the terminal raw, and a
//    byte that is not UTF-8 is shown escaped (AppendHostText);
//  - lines written before the title banner are held until the banner is
//    out: the banner clears the screen, and would clear them too;
//  - the report written so far is out before each line (BeforeEachLine),
//    so that where both go to one terminal or file a line stands where it
//    happened, not among later report lines.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zundral {

class ErrorLines {
 public:
  // `write_line` writes one line on standard error. Lines are held from the
  // start until Release.
  explicit ErrorLines(std::function<void(const std::string&)> write_line);

  // `before_line` is called before each line goes out: it puts out what
  // the report holds (Console::Finish). The report is flushed only when a
  // line is about to be written, so a report to a file stays buffered.
  void BeforeEachLine(std::function<void()> before_line);

  void Write(std::string_view line);
  // Writes the held lines; from now on lines go straight out.
  void Release();

 private:
  // Writes one line, after what the report holds.
  void WriteOut(const std::string& line);

  std::function<void(const std::string&)> write_line_;
  std::function<void()> before_line_;
  std::vector<std::string> held_;
  bool holding_ = true;
};

}  // namespace zundral
