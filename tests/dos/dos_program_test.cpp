#include "dos/dos_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "tests/support/fake_program_runner.h"

namespace zundral {
namespace {

using test::FakeProgramRunner;

// How the program ended, or "not started N".
std::string Describe(const Result<ProgramEnd, Errno>& result) {
  if (!result.ok()) return "not started " + std::to_string(result.error().value);
  return (result->kind == ProgramEnd::Kind::kExited ? "exited " : "signaled ") + std::to_string(result->value);
}

TEST(DosProgram, StartsItsProgramWithTheWholeCommandLineAndItsEnvironment) {
  FakeProgramRunner runner;
  DosProgram program(runner, "/srv/dos/c/4DOS/4DOS.COM", {"ZUNDRAL_DRIVE_C=/srv/dos/c", "HOME=/home/sysop"});
  // Longer than a DOS command tail, with the bytes of a CP437 description.
  const std::string command_line =
      "/L:c:\\4dos /S:N /C DESCRIBE C:\\FILES\\GAME.ZIP \"Th\xE9 best game \xB3 of 1994, with \\ and $HOME "
      "and 'quotes' and more text to pass one hundred and twenty-six characters\"";
  ASSERT_GT(command_line.size(), 126u);
  EXPECT_EQ(Describe(program.Run(command_line)), "exited 0");
  ASSERT_EQ(runner.calls().size(), 1u);
  EXPECT_EQ(runner.calls()[0].program, "/srv/dos/c/4DOS/4DOS.COM");
  EXPECT_EQ(runner.calls()[0].argument, command_line);
  EXPECT_EQ(runner.calls()[0].environment, (EnvironmentBlock{"ZUNDRAL_DRIVE_C=/srv/dos/c", "HOME=/home/sysop"}));
}

// A variable for one start takes the place of the entry of its name, or
// is added, and is gone again for the next start.
TEST(DosProgram, AVariableForOneStartOnly) {
  FakeProgramRunner runner;
  DosProgram program(runner, "/4DOS.COM", {"A=1", "HINT=", "HINTED=2"});
  EXPECT_TRUE(program.Run("/C EXIT", "HINT=H1 U").ok());
  EXPECT_TRUE(program.Run("/C EXIT").ok());
  EXPECT_TRUE(program.Run("/C EXIT", "NEW=x").ok());
  EXPECT_TRUE(program.Run("/C EXIT").ok());
  ASSERT_EQ(runner.calls().size(), 4u);
  EXPECT_EQ(runner.calls()[0].environment, (EnvironmentBlock{"A=1", "HINT=H1 U", "HINTED=2"}));
  EXPECT_EQ(runner.calls()[1].environment, (EnvironmentBlock{"A=1", "HINT=", "HINTED=2"}));
  EXPECT_EQ(runner.calls()[2].environment, (EnvironmentBlock{"A=1", "HINT=", "HINTED=2", "NEW=x"}));
  EXPECT_EQ(runner.calls()[3].environment, (EnvironmentBlock{"A=1", "HINT=", "HINTED=2"}));
}

TEST(DosProgram, WritesNulAsABlank) {
  FakeProgramRunner runner;
  DosProgram program(runner, "/4DOS.COM", {});
  using namespace std::string_view_literals;
  EXPECT_TRUE(program.Run("/C DESCRIBE X \"a\0b\0\"\0"sv).ok());
  ASSERT_EQ(runner.calls().size(), 1u);
  EXPECT_EQ(runner.calls()[0].argument, "/C DESCRIBE X \"a b \" ");
}

TEST(DosProgram, PassesOnWhatBecameOfTheProgram) {
  FakeProgramRunner runner;
  DosProgram program(runner, "/4DOS.COM", {});
  const FakeProgramRunner::Outcome outcomes[] = {FakeProgramRunner::Exited(3), FakeProgramRunner::Signaled(2),
                                                 FakeProgramRunner::NotStarted(EACCES)};
  for (const FakeProgramRunner::Outcome& expected : outcomes) {
    runner.QueueResult(expected);
    EXPECT_EQ(Describe(program.Run("/C EXIT")), Describe(expected));
  }
  EXPECT_EQ(runner.calls().size(), 3u);
}

}  // namespace
}  // namespace zundral
