#include "driver/error_lines.h"

#include <gtest/gtest.h>

namespace zundral {
namespace {

TEST(ErrorLines, ControlBytesAreShownAsGlyphsAndOtherBytesKept) {
  // ESC and DEL as code page 437 glyphs; UTF-8 of a host path untouched.
  EXPECT_EQ(ShowControlBytes("a\x1b[2J\x7f/srv/b\xc3\xa4r\tx"), "a\xe2\x86\x90[2J\xe2\x8c\x82/srv/b\xc3\xa4r\xe2\x97\x8bx");
}

TEST(ErrorLines, LinesAreHeldUntilReleasedThenGoStraightOut) {
  std::vector<std::string> written;
  ErrorLines lines([&](const std::string& line) { written.push_back(line); });
  lines.Write("one");
  lines.Write("two\r");
  EXPECT_TRUE(written.empty());
  lines.Release();
  EXPECT_EQ(written, (std::vector<std::string>{"one", "two\xe2\x99\xaa"}));
  lines.Write("three");
  lines.Release();
  EXPECT_EQ(written, (std::vector<std::string>{"one", "two\xe2\x99\xaa", "three"}));
}

}  // namespace
}  // namespace zundral
