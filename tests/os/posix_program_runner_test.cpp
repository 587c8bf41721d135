#include "os/posix_program_runner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "os/posix_process.h"
#include "os/posix_signals.h"
#include "tests/support/temp_directory.h"

namespace zundral {
namespace {

using test::TempDirectory;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// How a program ended, or "not started N".
std::string Describe(const Result<ProgramEnd, Errno>& result) {
  if (!result.ok()) return "not started " + std::to_string(result.error().value);
  return (result->kind == ProgramEnd::Kind::kExited ? "exited " : "signaled ") + std::to_string(result->value);
}

std::string Signaled(int signal) { return "signaled " + std::to_string(signal); }

// Runs `body` in a forked copy of this test process, so that the signal
// handlers it installs (and the stop it records) never reach the test
// process, and returns the text it reports. The copy is killed after a few
// seconds, so a case that would wait for ever fails instead.
std::string InChildProcess(const std::function<std::string()>& body) {
  std::cout.flush();
  std::fflush(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    close(fds[0]);
    alarm(15);
    const std::string report = body();
    ssize_t ignored = write(fds[1], report.data(), report.size());
    (void)ignored;
    _exit(0);
  }
  close(fds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    report.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) report += " (test process killed by signal " + std::to_string(WTERMSIG(status)) + ")";
  return report;
}

class PosixProgramRunnerTest : public ::testing::Test {
 protected:
  // An executable /bin/sh script in the temp directory.
  std::string Script(const std::string& name, const std::string& body) {
    return dir.Write(name, "#!/bin/sh\n" + body + "\n", 0755);
  }

  // Runs the program with this process's own environment.
  Result<ProgramEnd, Errno> Start(const std::string& program, const std::string& argument) {
    return runner.Run(program, argument, PosixEnvironment().WithVariables({}));
  }

  TempDirectory dir;
  PosixProgramRunner runner;
};

TEST_F(PosixProgramRunnerTest, ReportsTheExitCode) {
  for (int code : {0, 1, 7, 255}) {
    EXPECT_EQ(Describe(Start(Script("exit.sh", "exit " + std::to_string(code)), "")), "exited " + std::to_string(code));
  }
}

TEST_F(PosixProgramRunnerTest, PassesTheArgumentWholeAndTheGivenEnvironment) {
  const std::string out = dir / "args.txt";
  const std::string program = Script(
      "args.sh",
      "printf '%s|%s|%s|%s|%s' \"$#\" \"$0\" \"$1\" \"$ZUNDRAL_RUNNER_MARK\" \"${ZUNDRAL_RUNNER_OWN-unset}\" > '" +
          out + "'");
  ASSERT_EQ(setenv("ZUNDRAL_RUNNER_OWN", "only in this process", 1), 0);
  const std::string argument =
      "/L:C:\\4DOS /S:N /C DESCRIBE C:\\FILES\\A B.ZIP \"It's $HOME * `id` \xE9\xB3 \t end\"  ";

  Result<ProgramEnd, Errno> result = runner.Run(program, argument, {"ZUNDRAL_RUNNER_MARK=given", "PATH=/bin:/usr/bin"});
  unsetenv("ZUNDRAL_RUNNER_OWN");

  EXPECT_EQ(Describe(result), "exited 0");
  EXPECT_EQ(ReadFile(out), "1|" + program + "|" + argument + "|given|unset");
}

TEST(PosixEnvironment, WithVariablesSetsAndReplacesAndKeepsTheRest) {
  ASSERT_EQ(setenv("ZUNDRAL_ENV_KEPT", "kept", 1), 0);
  ASSERT_EQ(setenv("ZUNDRAL_ENV_REPLACED", "old", 1), 0);
  const EnvironmentBlock block =
      PosixEnvironment().WithVariables({{"ZUNDRAL_ENV_REPLACED", "new"}, {"ZUNDRAL_ENV_ADDED", "added"}});
  unsetenv("ZUNDRAL_ENV_KEPT");
  unsetenv("ZUNDRAL_ENV_REPLACED");
  const auto count = [&](const std::string& entry) { return std::count(block.begin(), block.end(), entry); };
  EXPECT_EQ(count("ZUNDRAL_ENV_KEPT=kept"), 1);
  EXPECT_EQ(count("ZUNDRAL_ENV_REPLACED=new"), 1);
  EXPECT_EQ(count("ZUNDRAL_ENV_REPLACED=old"), 0);
  EXPECT_EQ(count("ZUNDRAL_ENV_ADDED=added"), 1);
}

TEST_F(PosixProgramRunnerTest, ReportsTheSignalThatKilledTheProgram) {
  EXPECT_EQ(Describe(Start(Script("term.sh", "kill -TERM $$\nexit 0"), "")), Signaled(SIGTERM));
}

TEST_F(PosixProgramRunnerTest, ProgramThatCannotStartIsNotStartedWithErrno) {
  const std::string marker = dir / "ran";
  const std::string plain_file = dir.Write("notexec.sh", "#!/bin/sh\ntouch '" + marker + "'\n", 0644);

  EXPECT_EQ(Describe(Start(dir / "missing.sh", "x")), "not started " + std::to_string(ENOENT));
  EXPECT_EQ(Describe(Start(plain_file, "x")), "not started " + std::to_string(EACCES));
  EXPECT_NE(access(marker.c_str(), F_OK), 0);
}

TEST_F(PosixProgramRunnerTest, DoesNotSearchThePath) {
  // "sh" is on the PATH but not in the current directory.
  char* previous = getcwd(nullptr, 0);
  ASSERT_NE(previous, nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  Result<ProgramEnd, Errno> result = Start("sh", "-c");
  EXPECT_EQ(chdir(previous), 0);
  free(previous);
  EXPECT_EQ(Describe(result), "not started " + std::to_string(ENOENT));
}

// A caller that ignores the interrupt keys does not pass that on: the child
// starts with them at their defaults and unblocked, and the caller's own
// setting is back after the run.
TEST_F(PosixProgramRunnerTest, ChildStartsWithTheInterruptKeysAtTheirDefaults) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction original_int {};
  struct sigaction original_quit {};
  ASSERT_EQ(sigaction(SIGINT, &ignore, &original_int), 0);
  ASSERT_EQ(sigaction(SIGQUIT, &ignore, &original_quit), 0);

  const std::string child_int = Describe(Start(Script("int.sh", "kill -INT $$\nexit 0"), ""));
  const std::string child_quit = Describe(Start(Script("quit.sh", "ulimit -c 0\nkill -QUIT $$\nexit 0"), ""));
  struct sigaction after_int {};
  struct sigaction after_quit {};
  sigaction(SIGINT, &original_int, &after_int);
  sigaction(SIGQUIT, &original_quit, &after_quit);

  EXPECT_EQ(child_int, Signaled(SIGINT));
  EXPECT_EQ(child_quit, Signaled(SIGQUIT));
  EXPECT_EQ(after_int.sa_handler, SIG_IGN);
  EXPECT_EQ(after_quit.sa_handler, SIG_IGN);
}

// With the stop-signal handlers in place, the child still starts with the
// interrupt keys at their defaults, and a signal the child sends itself is
// no stop of the run.
TEST_F(PosixProgramRunnerTest, ChildOfAProcessWithStopHandlersStartsWithTheDefaults) {
  const std::string int_script = Script("int.sh", "kill -INT $$\nexit 0");
  const std::string quit_script = Script("quit.sh", "ulimit -c 0\nkill -QUIT $$\nexit 0");
  const std::string report = InChildProcess([&] {
    PosixStopSignals stop;
    stop.Install();
    PosixProgramRunner child_runner;
    const std::string child_int = Describe(child_runner.Run(int_script, "", {}));
    const std::string child_quit = Describe(child_runner.Run(quit_script, "", {}));
    return child_int + ", " + child_quit + ", pending " + std::to_string(stop.Pending());
  });
  EXPECT_EQ(report, Signaled(SIGINT) + ", " + Signaled(SIGQUIT) + ", pending 0");
}

// The handlers act in the process that installed them only: a child that
// still runs the parent's code (as one started with vfork does until its
// execve) records no stop and passes none on, while the parent still does.
TEST_F(PosixProgramRunnerTest, StopHandlersDoNothingInAChildProcess) {
  const std::string report = InChildProcess([] {
    PosixStopSignals stop;
    stop.Install();
    const std::string in_child = InChildProcess([&] {
      raise(SIGTERM);
      return "child pending " + std::to_string(stop.Pending());
    });
    raise(SIGINT);
    return in_child + ", parent pending " + std::to_string(stop.Pending());
  });
  EXPECT_EQ(report, "child pending 0, parent pending " + std::to_string(SIGINT));
}

// A stop signal sent to this process alone, while the child runs, reaches
// the child too and is recorded. The child would sleep for seconds if the
// signal were not passed on, and then end normally.
TEST_F(PosixProgramRunnerTest, StopSignalToTheParentAloneIsPassedOnToTheChild) {
  const std::string script = Script("tell_parent.sh", "ulimit -c 0\nkill -$1 $PPID\nexec sleep 5");
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    const std::string report = InChildProcess([&] {
      PosixStopSignals stop;
      stop.Install();
      PosixProgramRunner child_runner;
      const std::string ended = Describe(child_runner.Run(script, std::to_string(signal), {}));
      return ended + ", pending " + std::to_string(stop.Pending());
    });
    EXPECT_EQ(report, Signaled(signal) + ", pending " + std::to_string(signal)) << "signal " << signal;
  }
}

// A stop that came before the start reaches the next child as soon as it
// starts, so the run cannot hang in a program started just after a stop.
TEST_F(PosixProgramRunnerTest, StopRecordedBeforeTheStartReachesTheChild) {
  const std::string script = Script("sleeper.sh", "exec sleep 5");
  const std::string report = InChildProcess([&] {
    PosixStopSignals stop;
    stop.Install();
    raise(SIGTERM);
    PosixProgramRunner child_runner;
    return Describe(child_runner.Run(script, "", {})) + ", pending " + std::to_string(stop.Pending());
  });
  EXPECT_EQ(report, Signaled(SIGTERM) + ", pending " + std::to_string(SIGTERM));
}

}  // namespace
}  // namespace zundral
