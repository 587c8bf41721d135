#pragma once

// Runs programs as child processes: RunChild runs one to its end in its own
// process group and collects its output; StartProgram and WaitForProgram
// run several side by side, their output in files.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zundral::test {

struct ChildOptions {
  std::string program;
  std::vector<std::string> args;  // after argv[0]
  std::filesystem::path cwd;      // empty: the test's own
  std::vector<std::string> env;   // NAME=VALUE: the child's whole environment
  // Standard output on a pseudo-terminal in raw mode (bytes unchanged)
  // instead of a pipe.
  bool stdout_is_terminal = false;
  // Standard output opened on this file (such as /dev/full) instead, or
  // closed; either way `out` stays empty.
  std::filesystem::path stdout_file;
  bool stdout_closed = false;
  // Standard error on standard output (`2>&1`): `err` stays empty.
  bool stderr_on_stdout = false;
  // The child's file size limit in bytes (RLIMIT_FSIZE); 0: the test's own.
  unsigned long file_size_limit = 0;
  // Called every few milliseconds while the child runs, with its process
  // group id (the child's pid) and its standard output so far.
  std::function<void(pid_t, const std::string&)> while_running;
  // A child still running then is killed with its whole group: a hang fails
  // the test instead of stalling the suite.
  std::chrono::seconds deadline{20};
};

struct ChildResult {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;      // the signal that ended it, or 0
  bool timed_out = false;
  std::string out;
  std::string err;
};

// Runs the program, with its standard output on a pipe (or a
// pseudo-terminal, or a file) and its standard error on a pipe, and
// collects both until it ends.
ChildResult RunChild(const ChildOptions& options);

// Starts a program (args[0] is the program) with this environment, its
// standard output and standard error going to files, in `directory` when
// one is given. Returns the process id.
pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::filesystem::path& output_file, const std::filesystem::path& error_file,
                   const std::filesystem::path& directory = {});

// Waits for a started program; one still running after `limit` is killed,
// so that a hang fails the test instead of stopping the suite. Returns the
// exit code, or 128 + the signal that ended it, or -1 after the limit.
int WaitForProgram(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(20));

// The test's environment with some variables set to other values.
std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& changes);

// PATH for the shell scripts, plus any sanitizer settings of the test run.
std::vector<std::string> BaseEnvironment();

}  // namespace zundral::test
