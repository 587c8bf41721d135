/*
 * Checks that ShellWord leaves plain words bare and quotes the others, in single quotes or, when
 * the flag is true, in double quotes.
 */
#include "driver/shell_word.h"

#include <gtest/gtest.h>

namespace zundral {
namespace {

TEST(ShellWord, QuotedOnlyWhenTheShellWouldSplitOrExpandIt) {
  // A single quote inside a word ends the quoting, is escaped and starts it again: it's becomes
  // 'it'\''s'.
  const struct {
    const char* word;
    bool windows;
    const char* expected;
  } cases[] = {
      {"/usr/libexec/zundral", false, "/usr/libexec/zundral"},
      {"C:\\Tools\\zundral\\4dos", true, "C:\\Tools\\zundral\\4dos"},
      {"/opt/my tools/4dos", false, "'/opt/my tools/4dos'"},
      {"/opt/it's/4dos", false, "'/opt/it'\\''s/4dos'"},
      {"/opt/$HOME/4dos", false, "'/opt/$HOME/4dos'"},
      {"C:\\Program Files\\zundral", true, "\"C:\\Program Files\\zundral\""},
      {"", false, "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShellWord(c.word, c.windows), c.expected) << c.word;
}

}  // namespace
}  // namespace zundral
