/*
 * Checks the program path and the command tail built for the shell against literal text, including
 * the empty shell directory and the empty description. These strings pin the exact format, which
 * other tests take for granted when they build their expected tails with the same function.
 */
#include "walk/description_command.h"

#include <gtest/gtest.h>

namespace zundral {
namespace {

TEST(DescriptionCommand, ProgramAndCommandLineAreBuiltPieceByPiece) {
  const struct {
    std::string shell_directory, download_path, file_name, description, program, tail;
  } cases[] = {
      {"C:\\4DOS", "C:\\DL\\", "FILE.ZIP", "Some text", "C:\\4DOS\\4DOS.COM",
       "/L:C:\\4DOS /S:N /C DESCRIBE C:\\DL\\FILE.ZIP \"Some text\""},
      {"C:\\4DOS", "C:\\DL\\", "FILE.ZIP", "", "C:\\4DOS\\4DOS.COM",
       "/L:C:\\4DOS /S:N /C DESCRIBE C:\\DL\\FILE.ZIP \"\""},
      {"C:", "\\", "A", "x", "C:\\4DOS.COM", "/L:C: /S:N /C DESCRIBE \\A \"x\""},
      {"", "\\", "A", "x", "\\4DOS.COM", "/L: /S:N /C DESCRIBE \\A \"x\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShellProgramPath(c.shell_directory), c.program);
    const std::string tail = BuildDescribeCommandTail(c.shell_directory, c.download_path + c.file_name, c.description);
    EXPECT_EQ(tail, c.tail);
    // The fixed text is 24 characters: 3 for "/L:", 18 for " /S:N /C DESCRIBE " and 3 for the
    // blank and two quotes around the description.
    EXPECT_EQ(tail.size(), 24 + c.shell_directory.size() + c.download_path.size() + c.file_name.size() +
                               c.description.size());
  }
}

TEST(DescriptionCommand, LongLinesAreNotCut) {
  const std::string shell_directory(200, 'D'), download_path = "C:\\" + std::string(37, 'P') + "\\";
  const std::string description(40, 'd');
  const std::string tail = BuildDescribeCommandTail(shell_directory, download_path + "ABCDEFGH.ZIP", description);
  // The path is 3 + 37 + 1 = 41 characters and the whole tail 317, far beyond what a DOS command
  // tail holds.
  EXPECT_EQ(tail.size(), 24 + 200 + 41 + 12 + 40u);
  // The last 42 characters are the description and its quotes, the part a cut would take first.
  EXPECT_EQ(tail.substr(tail.size() - 42), "\"" + description + "\"");
}

}  // namespace
}  // namespace zundral
