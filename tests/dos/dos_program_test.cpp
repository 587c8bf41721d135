/*
 * Checks how DosProgram starts a program, using a fake runner that records calls and hands back
 * queued outcomes instead of running anything. Each test creates the runner first, gives it to the
 * DosProgram, calls Run, and then compares the recorded program, argument and environment, or the
 * result, with what it expects. Describe turns a result into text, so that an actual and an
 * expected outcome can be compared and read in a failure message.
 */
#include "dos/dos_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Variables for one start take the place of the entries of their names, or
// are added, and are gone again for the next start.
TEST(DosProgram, VariablesForOneStartOnly) {
  FakeProgramRunner runner;
  // HINTED stands beside HINT to catch a comparison of leading letters only: "HINT=H1 U" has to
  // replace "HINT=" and leave "HINTED=2" as it is.
  DosProgram program(runner, "/4DOS.COM", {"A=1", "HINT=", "HINTED=2", "QUIET="});
  const std::vector<std::string> hint_and_quiet = {"HINT=H1 U", "QUIET=1"};
  const std::vector<std::string> one_new = {"NEW=x"};
  const std::vector<std::string> new_and_quiet = {"NEW=x", "QUIET=1"};
  EXPECT_TRUE(program.Run("/C EXIT", hint_and_quiet).ok());
  EXPECT_TRUE(program.Run("/C EXIT").ok());
  EXPECT_TRUE(program.Run("/C EXIT", one_new).ok());
  EXPECT_TRUE(program.Run("/C EXIT", new_and_quiet).ok());
  EXPECT_TRUE(program.Run("/C EXIT").ok());
  ASSERT_EQ(runner.calls().size(), 5u);
  const EnvironmentBlock plain = {"A=1", "HINT=", "HINTED=2", "QUIET="};
  EXPECT_EQ(runner.calls()[0].environment, (EnvironmentBlock{"A=1", "HINT=H1 U", "HINTED=2", "QUIET=1"}));
  EXPECT_EQ(runner.calls()[1].environment, plain);
  EXPECT_EQ(runner.calls()[2].environment, (EnvironmentBlock{"A=1", "HINT=", "HINTED=2", "QUIET=", "NEW=x"}));
  // QUIET is replaced where it stands, while NEW has no entry and goes to the end, so the order
  // follows the base environment and not the order of the variables passed in.
  EXPECT_EQ(runner.calls()[3].environment, (EnvironmentBlock{"A=1", "HINT=", "HINTED=2", "QUIET=1", "NEW=x"}));
  EXPECT_EQ(runner.calls()[4].environment, plain);
}

TEST(DosProgram, WritesNulAsABlank) {
  FakeProgramRunner runner;
  DosProgram program(runner, "/4DOS.COM", {});
  using namespace std::string_view_literals;
  // The sv suffix keeps the literal's full length. Converted from a plain const char*, the text
  // would end at the first NUL, after "a, and the later two would not be tested. The NUL behind
  // the closing quote has to arrive as a trailing blank.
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
