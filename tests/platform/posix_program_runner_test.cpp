/*
 * Writes small shell scripts to a temporary directory, runs them through the runner and checks how
 * each run is reported. The result's kind decides what its value means: an exit code, a signal
 * number, or the errno of a failed start. Signal settings, environment and current directory
 * belong to the whole test process, so tests that change them put them back. SwapInterruptHooks
 * works in pairs around the runs: the first call makes the parent ignore the interrupt keys, the
 * second restores its handlers.
 */
#include "platform/posix_program_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace zundral {
namespace {

using fakes::TempDir;

// A file that can't be opened gives an empty string, so a script that never wrote its output fails
// the comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PosixProgramRunnerTest : public ::testing::Test {
 protected:
  // An executable /bin/sh script in the temp directory.
  std::string Script(const std::string& name, const std::string& body) {
    // The first line names the interpreter and the mode grants execute permission; together they
    // let the system start the script as a program.
    return dir.Write(name, "#!/bin/sh\n" + body + "\n", 0755);
  }

  TempDir dir;
  PosixProgramRunner runner;
};

TEST_F(PosixProgramRunnerTest, ReportsTheExitCode) {
  // 0 and 255 are the ends of the range an exit status can carry.
  for (int code : {0, 1, 7, 255}) {
    ExecResult result = runner.Run(Script("exit.sh", "exit " + std::to_string(code)), "");
    EXPECT_EQ(result.kind, ExecResult::Kind::kExited) << code;
    EXPECT_EQ(result.value, code);
  }
}

TEST_F(PosixProgramRunnerTest, PassesTheArgumentWholeAndTheEnvironment) {
  const std::string out = dir / "args.txt";
  // "$#" shows whether the argument was split, and the bars keep leading and trailing blanks
  // visible in the output.
  const std::string program =
      Script("args.sh", "printf '%s|%s|%s|%s' \"$#\" \"$0\" \"$1\" \"$ZUNDRAL_RUNNER_MARK\" > '" + out + "'");
  ASSERT_EQ(setenv("ZUNDRAL_RUNNER_MARK", "inherited", 1), 0);
  // A shell would expand $HOME, the star and the backquotes, and would split at the blanks.
  // Getting the text back unchanged, with its two trailing spaces, shows that none parsed it on
  // the way.
  const std::string argument =
      "/L:C:\\4DOS /S:N /C DESCRIBE C:\\FILES\\A B.ZIP \"It's $HOME * `id` \xE9\xB3 \t end\"  ";

  ExecResult result = runner.Run(program, argument);
  unsetenv("ZUNDRAL_RUNNER_MARK");

  EXPECT_EQ(result.kind, ExecResult::Kind::kExited);
  EXPECT_EQ(result.value, 0);
  EXPECT_EQ(ReadFile(out), "1|" + program + "|" + argument + "|inherited");
}

TEST_F(PosixProgramRunnerTest, ReportsTheSignalThatKilledTheProgram) {
  // The script signals itself, and "exit 0" is reached only if the signal did not kill it.
  ExecResult result = runner.Run(Script("term.sh", "kill -TERM $$\nexit 0"), "");
  EXPECT_EQ(result.kind, ExecResult::Kind::kSignaled);
  EXPECT_EQ(result.value, SIGTERM);
}

TEST_F(PosixProgramRunnerTest, ProgramThatCannotStartIsNotStartedWithErrno) {
  // This file would appear only if the script without execute permission ran after all.
  const std::string marker = dir / "ran";
  const std::string plain_file = dir.Write("notexec.sh", "#!/bin/sh\ntouch '" + marker + "'\n", 0644);

  ExecResult missing = runner.Run(dir / "missing.sh", "x");
  EXPECT_EQ(missing.kind, ExecResult::Kind::kNotStarted);
  EXPECT_EQ(missing.value, ENOENT);

  ExecResult not_executable = runner.Run(plain_file, "x");
  EXPECT_EQ(not_executable.kind, ExecResult::Kind::kNotStarted);
  EXPECT_EQ(not_executable.value, EACCES);
  EXPECT_NE(access(marker.c_str(), F_OK), 0);
}

TEST_F(PosixProgramRunnerTest, DoesNotSearchThePath) {
  // "sh" is on the PATH but not in the current directory.
  char* previous = getcwd(nullptr, 0);
  ASSERT_NE(previous, nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // If the PATH were searched, a shell would start and the result would be an exit, not a failed
  // start.
  ExecResult result = runner.Run("sh", "-c");
  // The directory is restored before the result is checked, and with EXPECT rather than ASSERT, so
  // a failure here still lets the buffer from getcwd be freed.
  EXPECT_EQ(chdir(previous), 0);
  free(previous);
  EXPECT_EQ(result.kind, ExecResult::Kind::kNotStarted);
  EXPECT_EQ(result.value, ENOENT);
}

volatile sig_atomic_t interrupts_seen = 0;
// The handler runs in the middle of other code, so it only touches a volatile sig_atomic_t.
void CountInterrupt(int) { interrupts_seen = interrupts_seen + 1; }

// While the hooks are swapped the parent ignores SIGINT and SIGQUIT, yet the
// child starts with both at their defaults; the second swap brings the
// parent's own handlers back.
TEST_F(PosixProgramRunnerTest, SwappedHooksIgnoreInterruptsInTheParentOnly) {
  struct sigaction counting {};
  counting.sa_handler = CountInterrupt;
  sigemptyset(&counting.sa_mask);
  struct sigaction original_int {};
  struct sigaction original_quit {};
  ASSERT_EQ(sigaction(SIGINT, &counting, &original_int), 0);
  ASSERT_EQ(sigaction(SIGQUIT, &counting, &original_quit), 0);
  interrupts_seen = 0;

  runner.SwapInterruptHooks();
  struct sigaction during {};
  // A null new action only reads the current setting.
  sigaction(SIGINT, nullptr, &during);
  EXPECT_EQ(during.sa_handler, SIG_IGN);
  sigaction(SIGQUIT, nullptr, &during);
  EXPECT_EQ(during.sa_handler, SIG_IGN);

  ExecResult child_int = runner.Run(Script("int.sh", "kill -INT $$\nexit 0"), "");
  // SIGQUIT normally dumps core, so the script first sets the core size limit to zero.
  ExecResult child_quit = runner.Run(Script("quit.sh", "ulimit -c 0\nkill -QUIT $$\nexit 0"), "");
  // $PPID is this test process, so both signals hit the parent while it ignores them. Exit code 5
  // shows that the script got to its end.
  ExecResult to_parent = runner.Run(Script("parent.sh", "kill -INT $PPID\nkill -QUIT $PPID\nexit 5"), "");
  runner.SwapInterruptHooks();

  EXPECT_EQ(child_int.kind, ExecResult::Kind::kSignaled);
  EXPECT_EQ(child_int.value, SIGINT);
  EXPECT_EQ(child_quit.kind, ExecResult::Kind::kSignaled);
  EXPECT_EQ(child_quit.value, SIGQUIT);
  EXPECT_EQ(to_parent.kind, ExecResult::Kind::kExited);
  EXPECT_EQ(to_parent.value, 5);
  EXPECT_EQ(interrupts_seen, 0);

  // The parent's handlers are back in force.
  raise(SIGINT);
  // raise returns only after the handler has run, so the count can be checked at once: one for
  // each signal.
  raise(SIGQUIT);
  EXPECT_EQ(interrupts_seen, 2);

  sigaction(SIGINT, &original_int, nullptr);
  sigaction(SIGQUIT, &original_quit, nullptr);
}

// A handler is reset to the default when a new program is loaded, but an ignored signal stays
// ignored. The runner must therefore reset it for the child; otherwise the script would survive
// its own SIGINT and exit with 0.
TEST_F(PosixProgramRunnerTest, ChildGetsDefaultInterruptWithoutASwapToo) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction original {};
  ASSERT_EQ(sigaction(SIGINT, &ignore, &original), 0);
  ExecResult result = runner.Run(Script("int.sh", "kill -INT $$\nexit 0"), "");
  sigaction(SIGINT, &original, nullptr);
  EXPECT_EQ(result.kind, ExecResult::Kind::kSignaled);
  EXPECT_EQ(result.value, SIGINT);
}

}  // namespace
}  // namespace zundral
