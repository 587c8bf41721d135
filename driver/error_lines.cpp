/*
 * Converts each line to host text on arrival, then holds it or writes it out, depending on whether
 * Release has run.
 */
#include "driver/error_lines.h"

#include "dos/host_text.h"

namespace zundral {

ErrorLines::ErrorLines(std::function<void(const std::string&)> write_line) : write_line_(std::move(write_line)) {}

void ErrorLines::BeforeEachLine(std::function<void()> before_line) { before_line_ = std::move(before_line); }

void ErrorLines::Write(std::string_view line) {
  std::string shown = ShowHostText(line);
  if (holding_)
    held_.push_back(std::move(shown));
  else
    WriteOut(shown);
}

void ErrorLines::Release() {
  holding_ = false;
  for (const std::string& line : held_) WriteOut(line);
  // Emptied so that another Release repeats nothing.
  held_.clear();
}

void ErrorLines::WriteOut(const std::string& line) {
  // Empty until BeforeEachLine sets it, and calling an empty std::function would throw.
  if (before_line_) before_line_();
  write_line_(line);
}

}  // namespace zundral
