#include <gtest/gtest.h>

#include <string>

#include "tool_test_support.h"

namespace zundral::tools {
namespace {

using test::ReadFile;
using test::RunProgram;
using test::TempDirectory;

TEST(RecordingShellTest, LogsEachCommandLineByteForByte) {
  TempDirectory dir;
  const std::string log = (dir.path() / "shell.log").string();
  const std::string env = "ZUNDRAL_SHELL_LOG=" + log;
  // What the program passes: the whole command line as one argument.
  const std::string line =
      "/L:C:\\4DOS /S:N /C DESCRIBE C:\\DL\\CAF\x82.ZIP \"100% \\n \\\\ $HOME `x` \xB0\t  two  blanks\"";
  EXPECT_EQ(RunProgram(ZUNDRAL_RECORDING_SHELL, {line}, {env}).exit_code, 0);
  // Several arguments are joined with one blank; "-n" is not an option.
  EXPECT_EQ(RunProgram(ZUNDRAL_RECORDING_SHELL, {"-n", "a", "", "b"}, {env}).exit_code, 0);
  EXPECT_EQ(RunProgram(ZUNDRAL_RECORDING_SHELL, {}, {env}).exit_code, 0);
  EXPECT_EQ(ReadFile(log), line + "\n-n a  b\n\n");
}

TEST(RecordingShellTest, ExitsWithTheGivenCode) {
  TempDirectory dir;
  const std::string log = "ZUNDRAL_SHELL_LOG=" + (dir.path() / "shell.log").string();
  EXPECT_EQ(RunProgram(ZUNDRAL_RECORDING_SHELL, {"x"}, {log, "ZUNDRAL_SHELL_EXIT=3"}).exit_code, 3);
  EXPECT_EQ(RunProgram(ZUNDRAL_RECORDING_SHELL, {"y"}, {log, "ZUNDRAL_SHELL_EXIT=0"}).exit_code, 0);
  EXPECT_EQ(ReadFile(dir.path() / "shell.log"), "x\ny\n");
  EXPECT_NE(RunProgram(ZUNDRAL_RECORDING_SHELL, {"z"}, {}).exit_code, 0);  // no log named
}

}  // namespace
}  // namespace zundral::tools
