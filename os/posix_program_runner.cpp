#include "os/posix_program_runner.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "os/posix_signals.h"

namespace zundral {
namespace {

// Starts the program with vfork and execve, the cheapest start there is,
// since one is made for every described file. posix_spawn is not used:
// glibc's blocks every signal and looks at the action of each, one call
// each, and measured slower per start. Between vfork and execve the child
// borrows the parent's memory while the parent waits, so it makes system
// calls only. execve gives the program the default action for every signal
// this process catches, so with the stop handlers in place it needs nothing
// else. Without them the caller may ignore the stop signals, which execve
// keeps: the child then sets them back to their defaults, so that the
// program can be interrupted. Those sigaction calls are safe on Linux: vfork
// shares the address space but not the signal handler table (no
// CLONE_SIGHAND), so they change the child's actions and leave the parent's
// as they were.
Result<pid_t, Errno> Start(const std::string& program, char* const argv[], char* const envp[]) {
  const bool stop_signals_caught = StopSignalsCaught();
  volatile int exec_error = 0;
  const pid_t pid = vfork();
  if (pid == 0) {
    if (!stop_signals_caught) {
      struct sigaction default_action {};
      default_action.sa_handler = SIG_DFL;
      sigemptyset(&default_action.sa_mask);
      for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) sigaction(signal, &default_action, nullptr);
    }
    execve(program.c_str(), argv, envp);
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

// The first bytes of a file: enough for "#!" and the ELF identification.
constexpr size_t kHeaderSize = 20;
using Header = std::array<unsigned char, kHeaderSize>;

Result<Header, Errno> ReadHeader(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(Errno{errno});
  Header header{};
  const ssize_t got = ::read(fd, header.data(), header.size());
  const int error = errno;
  ::close(fd);
  if (got < 0) return Fail(Errno{error});
  if (static_cast<size_t>(got) < 4) return Fail(Errno{ENOEXEC});
  return header;
}

bool IsElf(const Header& header) {
  return std::memcmp(header.data(),
                     "\x7f"
                     "ELF",
                     4) == 0;
}

// ELF class (4), byte order (5) and machine (18, 19) decide where it runs.
bool SameMachine(const Header& a, const Header& b) {
  return a[4] == b[4] && a[5] == b[5] && a[18] == b[18] && a[19] == b[19];
}

}  // namespace

Status<Errno> PosixProgramRunner::CheckRunnable(const std::string& host_program) {
  if (::access(host_program.c_str(), X_OK) != 0) return Fail(Errno{errno});
  const Result<Header, Errno> header = ReadHeader(host_program.c_str());
  if (!header.ok()) return Fail(header.error());
  if (header.value()[0] == '#' && header.value()[1] == '!') return {};
  if (!IsElf(header.value())) return Fail(Errno{ENOEXEC});
  const Result<Header, Errno> own = ReadHeader("/proc/self/exe");
  // Without our own header to compare, an ELF program is taken as runnable.
  if (own.ok() && IsElf(own.value()) && !SameMachine(header.value(), own.value())) return Fail(Errno{ENOEXEC});
  return {};
}

Result<ProgramEnd, Errno> PosixProgramRunner::Run(const std::string& host_program, const std::string& argument,
                                                  const EnvironmentBlock& environment) {
  std::string program = host_program;
  std::string arg = argument;
  char* argv[] = {program.data(), arg.data(), nullptr};
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  const Result<pid_t, Errno> started = Start(program, argv, envp.data());
  if (!started.ok()) return Fail(started.error());
  SetStopSignalChild(started.value());

  int status = 0;
  int wait_error = 0;
  while (waitpid(started.value(), &status, 0) < 0) {
    if (errno != EINTR) {
      wait_error = errno;
      break;
    }
  }
  SetStopSignalChild(0);
  if (wait_error != 0) return Fail(Errno{wait_error});
  if (WIFSIGNALED(status)) return ProgramEnd::Signaled(WTERMSIG(status));
  return ProgramEnd::Exited(WEXITSTATUS(status));
}

}  // namespace zundral
