/*
 * Keeps one line of progress on a terminal and redraws it in place. Due tells whether enough time
 * has passed since the last drawing, Draw writes the text, and Erase blanks it so that other
 * output can start on an empty line. shown_width_ links the calls: it says how many characters are
 * to be covered.
 */
#include "report/progress_line.h"

#include <algorithm>

#include "report/count_text.h"

namespace zundral {
namespace {

// On a text that wraps, "\r" would return only to the start of its last row.
constexpr size_t kWidest = 79;

// "45s", "3m20s", "2h05m".
std::string Duration(int64_t seconds) {
  if (seconds < 60) return std::to_string(seconds) + "s";
  const auto two_digits = [](int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  if (seconds < 3600) return std::to_string(seconds / 60) + "m" + two_digits(seconds % 60) + "s";
  // 7500 seconds give 2 hours and 125 % 60 = 5 minutes: "2h05m".
  return std::to_string(seconds / 3600) + "h" + two_digits(seconds / 60 % 60) + "m";
}

}  // namespace

std::string ProgressText(const RunCounts& counts, std::chrono::nanoseconds elapsed) {
  // Unreadable listings count as done too, as nothing more is left to do for them.
  const int64_t done = counts.listings_processed + counts.unreadable_listings;
  const int64_t files = counts.present_files + counts.missing_files + counts.files_on_unmapped_drives;
  const double seconds = std::chrono::duration<double>(elapsed).count();
  std::string text = WithThousandsSeparators(done) + "/" + WithThousandsSeparators(counts.listings_listed) +
                     " listings, " + WithThousandsSeparators(files) + " files";
  if (seconds > 0) text += ", " + WithThousandsSeparators(static_cast<int64_t>(files / seconds)) + " files/s";
  if (done > 0 && counts.listings_listed > done) {
    // Assumes that the remaining listings take as long on average: 4 of 10 done in 10 s leave 10 *
    // 6 / 4 = 15 s. Adding 0.5 rounds to the nearest second.
    const double left = seconds * static_cast<double>(counts.listings_listed - done) / static_cast<double>(done);
    text += ", " + Duration(static_cast<int64_t>(left + 0.5)) + " left (by listings)";
  }
  if (text.size() > kWidest) text.resize(kWidest);
  return text;
}

ProgressLine::ProgressLine(OutputSink& terminal, MonotonicClock& clock)
    : terminal_(terminal), clock_(clock), start_(clock.Now()), last_drawn_(start_) {}

bool ProgressLine::Due() { return clock_.Now() - last_drawn_ >= kRedrawInterval; }

void ProgressLine::Draw(const RunCounts& counts) {
  last_drawn_ = clock_.Now();
  const std::string text = ProgressText(counts, last_drawn_ - start_);
  std::string out = "\r" + text;
  // Blanks over what is left of the longer text before, then back to the
  // end of this one.
  if (shown_width_ > text.size()) {
    // After a text of 40 characters, one of 37 needs 3 blanks.
    const size_t rest = shown_width_ - text.size();
    out += std::string(rest, ' ') + "\r" + text;
  }
  // Standard error is the last place to report to: a failure there only
  // leaves the line unseen.
  (void)terminal_.Write(out);
  shown_width_ = text.size();
}

void ProgressLine::Erase() {
  // Nothing is on the line, so nothing is written; a second call in a row does no harm.
  if (shown_width_ == 0) return;
  (void)terminal_.Write("\r" + std::string(shown_width_, ' ') + "\r");
  shown_width_ = 0;
}

}  // namespace zundral
