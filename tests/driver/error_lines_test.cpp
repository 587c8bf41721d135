/*
 * Checks how text from the host reaches standard error in a form that can be shown. ShowHostText
 * turns one string into valid UTF-8 with its control characters visible. ErrorLines applies the
 * same conversion to what Write receives, keeps the lines until Release, and hands them to a
 * callback, which in these tests records them in a vector.
 */
#include "driver/error_lines.h"

#include "dos/host_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zundral {
namespace {

struct ShownCase {
  const char* what;
  std::string line;
  std::string shown;
};

TEST(ErrorLines, HostTextIsShownAsUtf8WithEveryControlAndBadByteVisible) {
  const ShownCase cases[] = {
      {"plain ASCII kept", "/srv/bbs/FILES", "/srv/bbs/FILES"},
      {"UTF-8 kept", "/srv/t\xc3\xa9mp/\xe2\x82\xac\xf0\x9f\x98\x80", "/srv/t\xc3\xa9mp/\xe2\x82\xac\xf0\x9f\x98\x80"},
      // C0 and DEL as their code page 437 glyphs, as before.
      {"C0 and DEL as glyphs", "a\x1b[2J\x7f\tx\r", "a\xe2\x86\x90[2J\xe2\x8c\x82\xe2\x97\x8bx\xe2\x99\xaa"},
      {"C1 as UTF-8 escaped",
       "a\xc2\x85"
       "b\xc2\x9b[2Jc\xc2\x80\xc2\x9f",
       "a\\u0085b\\u009B[2Jc\\u0080\\u009F"},
      {"U+00A0 kept", "\xc2\xa0", "\xc2\xa0"},
      {"lone 8-bit CSI escaped", "a\x9b[2Jb", "a\\x9B[2Jb"},
      {"code page 437 e-acute is no UTF-8", "/srv/t\x82mp", "/srv/t\\x82mp"},
      {"cut sequences escaped byte by byte", "\xe2\x82x\xc3", "\\xE2\\x82x\\xC3"},
      {"overlong form escaped", "\xc0\xaf\xe0\x80\xaf", "\\xC0\\xAF\\xE0\\x80\\xAF"},
      {"surrogate escaped", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"past U+10FFFF escaped", "\xf4\x90\x80\x80\xff", "\\xF4\\x90\\x80\\x80\\xFF"},
  };
  for (const ShownCase& c : cases) EXPECT_EQ(ShowHostText(c.line), c.shown) << c.what;
}

TEST(ErrorLines, LinesAreHeldUntilReleasedThenGoStraightOut) {
  std::vector<std::string> written;
  // The callback holds a reference to written, so the vector has to be declared before lines and
  // outlive it.
  ErrorLines lines([&](const std::string& line) { written.push_back(line); });
  lines.Write("one");
  lines.Write("two\r");
  EXPECT_TRUE(written.empty());
  lines.Release();
  EXPECT_EQ(written, (std::vector<std::string>{"one", "two\xe2\x99\xaa"}));
  lines.Write("three");
  // A second Release has nothing left to put out, so no line appears twice.
  lines.Release();
  EXPECT_EQ(written, (std::vector<std::string>{"one", "two\xe2\x99\xaa", "three"}));
}

// What the report holds is put out before each line that goes out, held
// lines included, and only then: a line kept back calls nothing.
TEST(ErrorLines, TheReportIsPutOutBeforeEachLineThatGoesOut) {
  // Both callbacks append to one vector, since only a shared record can prove which ran first.
  std::vector<std::string> events;
  ErrorLines lines([&](const std::string& line) { events.push_back(line); });
  lines.BeforeEachLine([&] { events.push_back("<report>"); });
  lines.Write("held");
  EXPECT_TRUE(events.empty());
  lines.Release();
  lines.Write("straight");
  EXPECT_EQ(events, (std::vector<std::string>{"<report>", "held", "<report>", "straight"}));
}

}  // namespace
}  // namespace zundral
