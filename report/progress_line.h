#pragma once

#include <chrono>
#include <string>

#include "os/monotonic_clock.h"
#include "os/output_sink.h"
#include "walk/walk_context.h"

namespace zundral {

// The text of the progress line: listings done of the total, files so far,
// files per second and the time left, estimated from the listings (the
// number of files to come is not known before their listings are read):
//   "3/12 listings, 4567 files, 890 files/s, 1m20s left (by listings)"
// At most 79 characters, so that it never wraps on an 80-column screen.
std::string ProgressText(const RunCounts& counts, std::chrono::nanoseconds elapsed);

// A run's progress on a terminal's standard error, on one line drawn over
// in place: a carriage return, the text, blanks over the rest of the last
// text. It is drawn at most ten times a second (first 100 ms after it was
// made), blanked out by Erase before anything else is written on that
// terminal, and at the end.
class ProgressLine {
 public:
  static constexpr std::chrono::milliseconds kRedrawInterval{100};

  ProgressLine(OutputSink& terminal, MonotonicClock& clock);
  ~ProgressLine() { Erase(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // True when the line is due to be drawn again.
  bool Due();
  // Draws the line with these counts.
  void Draw(const RunCounts& counts);
  // Blanks the line out, the cursor at its start; nothing when it is not
  // shown.
  void Erase();

 private:
  OutputSink& terminal_;
  MonotonicClock& clock_;
  std::chrono::nanoseconds start_;
  std::chrono::nanoseconds last_drawn_;
  size_t shown_width_ = 0;  // characters of the text on the screen; 0: none
};

// Standard output when it is the terminal the progress line is on: the line
// is blanked out before each write, so that no report text lands on it.
class ProgressErasingSink : public OutputSink {
 public:
  ProgressErasingSink(OutputSink& sink, ProgressLine& line) : sink_(sink), line_(line) {}
  Status<Errno> Write(std::string_view bytes) override {
    line_.Erase();
    return sink_.Write(bytes);
  }

 private:
  OutputSink& sink_;
  ProgressLine& line_;
};

}  // namespace zundral
