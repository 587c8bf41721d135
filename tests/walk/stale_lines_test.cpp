// Which DESCRIPT.ION lines are of files gone, and the bytes left once they
// are removed.

#include "walk/stale_lines.h"

#include <gtest/gtest.h>

#include "dos/cp437.h"

namespace zundral::test {
namespace {

TEST(StaleLines, OnlyNamesNoEntryBearsInAnyLetterCaseUnderAnyHostName) {
  const std::vector<std::string> entries = {"README.TXT", "a.zip", "Sub", "caf\u00e9.zip"};
  // A name's bytes as they are, and their code page 437 letters in UTF-8,
  // as the translator looks them up on a POSIX host.
  const HostNamesOf host_names = [](const std::string& name) {
    return std::vector<std::string>{name, Cp437NameAsUtf8(name)};
  };
  EXPECT_EQ(StaleLineNames({"a.ZIP", "readme.txt", "", "GONE.ZIP", "sub", "gone.zip", "Long Name.txt", "CAF\x82.ZIP",
                            "NA\x8BVE.ZIP"},
                           entries, host_names),
            (std::vector<std::string>{"GONE.ZIP", "Long Name.txt", "NA\x8BVE.ZIP"}));
  EXPECT_TRUE(StaleLineNames({"A.ZIP"}, entries, host_names).empty());
}

TEST(StaleLines, EveryOtherByteStays) {
  const struct {
    const char* name;
    std::string content;
    std::optional<std::string> left;
  } rows[] = {
      {"CR LF, a Ctrl-D tail and a Ctrl-Z end mark", "A.ZIP One\r\nGONE.ZIP Two\x04x\r\nB.ZIP Three\r\n\x1a\x1a",
       "A.ZIP One\r\nB.ZIP Three\r\n\x1a\x1a"},
      {"LF, every line of the name, the last line without an end", "gone.zip x\nA.ZIP One\nGONE.ZIP y", "A.ZIP One\n"},
      {"a byte-order mark and a quoted name", "\xEF\xBB\xBF\"GONE.ZIP\" x\r\nA.ZIP \xC3\xA9\r\n",
       "\xEF\xBB\xBF"
       "A.ZIP \xC3\xA9\r\n"},
      {"a line without a name stays", "\"unclosed x\r\nGONE.ZIP y\r\n", "\"unclosed x\r\n"},
      {"nothing but stale lines and blank bytes: the file goes", "\xEF\xBB\xBFGONE.ZIP x\r\n\r\n \x1a", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(WithoutStaleLines(row.content, {"GONE.ZIP"}), row.left);
  }
}

}  // namespace
}  // namespace zundral::test
