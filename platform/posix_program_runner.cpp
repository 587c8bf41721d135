#include "platform/posix_program_runner.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace zundral {
namespace {

// The signals that the child gets at their defaults: SIGINT and SIGQUIT,
// which the parent ignores while the child runs, and every signal that is
// not ignored anyway. The spawn must reset each signal that a handler of
// the parent might catch; one it is told to set to the default costs one
// system call in the child, any other two (a query, then the reset). So the
// set is read once, and a signal ignored from the start (nohup) stays
// ignored in the child.
sigset_t SignalsToDefault() {
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal == SIGKILL || signal == SIGSTOP) continue;
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) sigaddset(&defaults, signal);
  }
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  return defaults;
}

}  // namespace

ExecResult PosixProgramRunner::Run(const std::string& host_program, const std::string& argument) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Ignored signals stay ignored across exec: give the child the defaults.
  // The set is read at the first start, when the parent may already ignore
  // SIGINT and SIGQUIT for the child; those two are in it in any case.
  static const sigset_t defaults = SignalsToDefault();
  sigset_t no_mask;
  sigemptyset(&no_mask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &no_mask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string program = host_program;
  std::string arg = argument;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return ExecResult{ExecResult::Kind::kNotStarted, error};

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return ExecResult{ExecResult::Kind::kNotStarted, errno};
  }
  if (WIFSIGNALED(status)) return ExecResult{ExecResult::Kind::kSignaled, WTERMSIG(status)};
  return ExecResult{ExecResult::Kind::kExited, WEXITSTATUS(status)};
}

void PosixProgramRunner::SwapInterruptHooks() {
  if (!swapped_) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &saved_int_);
    sigaction(SIGQUIT, &ignore, &saved_quit_);
  } else {
    sigaction(SIGINT, &saved_int_, nullptr);
    sigaction(SIGQUIT, &saved_quit_, nullptr);
  }
  swapped_ = !swapped_;
}

}  // namespace zundral
