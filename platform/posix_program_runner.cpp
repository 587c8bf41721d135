#include "platform/posix_program_runner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix_signals.h"

extern char** environ;

namespace zundral {
namespace {

// Blocks the stop signals for its lifetime.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked() {
    sigset_t stop;
    sigemptyset(&stop);
    AddStopSignals(stop);
    sigprocmask(SIG_BLOCK, &stop, &saved_);
  }
  ~StopSignalsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  const sigset_t& saved() const { return saved_; }

 private:
  sigset_t saved_;
};

// Starts the program; vfork keeps a start as cheap as the system allows,
// since one is made for every described file. Between vfork and execve the
// child only makes system calls.
Result<pid_t, Errno> Start(const std::string& program, char* const argv[], const sigset_t& child_mask) {
  volatile int exec_error = 0;
  const pid_t pid = vfork();
  if (pid == 0) {
    // The child has its own signal actions: the stop signals back to their
    // defaults before they are unblocked, so no handler of ours runs here.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaction(signal, &default_action, nullptr);
    sigprocmask(SIG_SETMASK, &child_mask, nullptr);
    execve(program.c_str(), argv, environ);
    exec_error = errno;
    _exit(127);
  }
  if (pid < 0) return Fail(Errno{errno});
  if (exec_error != 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return Fail(Errno{exec_error});
  }
  return pid;
}

}  // namespace

Result<ProgramEnd, Errno> PosixProgramRunner::Run(const std::string& host_program, const std::string& argument) {
  std::string program = host_program;
  std::string arg = argument;
  char* argv[] = {program.data(), arg.data(), nullptr};

  Result<pid_t, Errno> started = Fail(Errno{0});
  {
    StopSignalsBlocked blocked;
    started = Start(program, argv, blocked.saved());
    if (started.ok()) SetStopSignalChild(started.value());
  }
  if (!started.ok()) return Fail(started.error());

  int status = 0;
  int wait_error = 0;
  while (waitpid(started.value(), &status, 0) < 0) {
    if (errno != EINTR) {
      wait_error = errno;
      break;
    }
  }
  {
    StopSignalsBlocked blocked;
    SetStopSignalChild(0);
  }
  if (wait_error != 0) return Fail(Errno{wait_error});
  if (WIFSIGNALED(status)) return ProgramEnd::Signaled(WTERMSIG(status));
  return ProgramEnd::Exited(WEXITSTATUS(status));
}

}  // namespace zundral
