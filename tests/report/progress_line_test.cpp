#include "report/progress_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "report/progress_report.h"
#include "report/console_report.h"
#include "tests/support/console_fixture.h"
#include "tests/support/string_sink.h"

namespace zundral::test {
namespace {

using namespace std::chrono_literals;

class FakeClock : public MonotonicClock {
 public:
  std::chrono::nanoseconds Now() override { return now; }
  std::chrono::nanoseconds now = 5s;  // any start
};

RunCounts Counts(int64_t listed, int64_t processed, int64_t unreadable, int64_t present, int64_t missing) {
  RunCounts counts;
  counts.listings_listed = listed;
  counts.listings_processed = processed;
  counts.unreadable_listings = unreadable;
  counts.present_files = present;
  counts.missing_files = missing;
  return counts;
}

TEST(ProgressText, ListingsFilesRateAndTimeLeftByListings) {
  const struct {
    const char* name;
    RunCounts counts;
    std::chrono::nanoseconds elapsed;
    std::string text;
  } cases[] = {
      {"before the first listing is done: no time left", Counts(12, 0, 0, 30, 10), 2s,
       "0/12 listings, 40 files, 20 files/s"},
      {"an unreadable listing is done too", Counts(12, 2, 1, 900, 0), 3s,
       "3/12 listings, 900 files, 300 files/s, 9s left (by listings)"},
      {"minutes", Counts(10, 1, 0, 100, 0), 20s, "1/10 listings, 100 files, 5 files/s, 3m00s left (by listings)"},
      {"hours", Counts(400, 3, 0, 7, 0), 100s, "3/400 listings, 7 files, 0 files/s, 3h40m left (by listings)"},
      {"all done: nothing left", Counts(2, 2, 0, 4, 0), 1s, "2/2 listings, 4 files, 4 files/s"},
      {"no time gone", Counts(2, 0, 0, 0, 0), 0s, "0/2 listings, 0 files"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgressText(c.counts, c.elapsed), c.text) << c.name;
  // Counts that no screen row holds are cut to 79 characters.
  const int64_t huge = 4'000'000'000'000'000'000;
  EXPECT_EQ(ProgressText(Counts(huge, huge - 1, 0, huge, huge), 1ns).size(), 79u);
}

// Drawn in place at most ten times a second, the first time 100 ms after
// the start; a shorter text blanks out the rest of the longer one; Erase
// blanks the line out once.
TEST(ProgressLine, DrawnInPlaceAtMostTenTimesASecondAndErased) {
  StringSink terminal;
  FakeClock clock;
  {
    ProgressLine line(terminal, clock);
    EXPECT_FALSE(line.Due());
    line.Erase();  // not shown: nothing to blank out
    clock.now += 99ms;
    EXPECT_FALSE(line.Due());
    clock.now += 1ms;
    ASSERT_TRUE(line.Due());
    line.Draw(Counts(2, 0, 0, 10, 0));
    EXPECT_EQ(terminal.text(), "\r0/2 listings, 10 files, 100 files/s");
    clock.now += 50ms;
    EXPECT_FALSE(line.Due());
    clock.now += 850ms;
    ASSERT_TRUE(line.Due());
    terminal.Clear();
    line.Draw(Counts(2, 1, 0, 10, 0));  // one listing done after 1 s
    const std::string longer = "1/2 listings, 10 files, 10 files/s, 1s left (by listings)";
    EXPECT_EQ(terminal.text(), "\r" + longer);
    clock.now += 100ms;
    terminal.Clear();
    line.Draw(Counts(0, 0, 0, 0, 0));
    const std::string shorter = "0/0 listings, 0 files, 0 files/s";
    EXPECT_EQ(terminal.text(), "\r" + shorter + std::string(longer.size() - shorter.size(), ' ') + "\r" + shorter);
    terminal.Clear();
    line.Erase();
    EXPECT_EQ(terminal.text(), "\r" + std::string(shorter.size(), ' ') + "\r");
    terminal.Clear();
    line.Erase();
    EXPECT_EQ(terminal.text(), "");
    clock.now += 100ms;
    line.Draw(Counts(0, 0, 0, 0, 0));
    terminal.Clear();
  }
  // The end blanks out a line still shown.
  EXPECT_EQ(terminal.text(), "\r" + std::string(32, ' ') + "\r");
}

// Standard output on the same terminal: whatever the report writes there
// blanks the line out first, and the report is flushed before the line is
// drawn, so the two never share a row.
TEST(ProgressReport, TheReportNeverLandsOnTheLine) {
  StringSink terminal;
  FakeClock clock;
  ProgressLine line(terminal, clock);
  ProgressErasingSink stdout_sink(terminal, line);
  Console console(stdout_sink, kPlainConsole);
  ConsoleReport shown(console);
  RunCounts counts = Counts(1, 0, 0, 0, 0);
  ProgressReport report(shown, line, console, counts);

  report.ListingStart({"AREA.DIR", "C:\\BBS\\AREA.DIR", "", "Area", "C:\\FILES\\", ""});
  clock.now += 100ms;
  counts.missing_files = 1;
  report.MissingFile({"GONE.ZIP", "Gone", "C:\\FILES\\GONE.ZIP", ""});
  const std::string drawn = "\r0/1 listings, 1 files, 10 files/s";
  EXPECT_EQ(terminal.text(),
            "Processing *.DIR file: AREA.DIR\n\n  GONE.ZIP     = File Does Not Actually Exist!\n" + drawn);
  terminal.Clear();
  counts.listings_processed = 1;
  report.ListingEnd();  // not due: the empty line stays in the console's buffer
  EXPECT_EQ(terminal.text(), "");
  report.Summary(counts);
  console.Flush();
  const std::string blanked = "\r" + std::string(drawn.size() - 1, ' ') + "\r";
  ASSERT_TRUE(terminal.text().starts_with(blanked + "\nZUNDRAL Finished!")) << terminal.text();
  EXPECT_EQ(terminal.text().find('\r', blanked.size()), std::string::npos);
}

}  // namespace
}  // namespace zundral::test
