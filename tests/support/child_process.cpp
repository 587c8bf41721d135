/*
 * Runs child processes through fork and execve and reports how they ended. Both launchers prepare
 * the argument, environment and directory strings first, then fork and hand them to ExecInChild,
 * which never returns. RunChild stays in a poll loop until both output streams have closed, and
 * only then reaps the child. StartProgram returns at once with the output going to files, and its
 * pid belongs in WaitForProgram, which polls for the end and reaps the process.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace zundral::test {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// The pointers refer to the strings' own buffers, so the vector must outlive the result and stay
// unmodified until execve. The closing nullptr is how execve finds the end of the list.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A pseudo-terminal whose slave side passes bytes unchanged (no CR added).
void OpenTerminal(int& master, int& slave) {
  // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
  master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) Fail("pseudo-terminal");
  const char* name = ::ptsname(master);
  if (name == nullptr) Fail("ptsname");
  slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) Fail("open terminal");
  termios mode{};
  if (::tcgetattr(slave, &mode) != 0) Fail("tcgetattr");
  ::cfmakeraw(&mode);
  if (::tcsetattr(slave, TCSANOW, &mode) != 0) Fail("tcsetattr");
}

// In the forked child: standard input, output and error on the given
// descriptors (output -1: closed), the working directory, the file size
// limit (0: unchanged), then the program. Only async-signal-safe calls.
[[noreturn]] void ExecInChild(char* const argv[], char* const envp[], const char* cwd, int in, int out, int err,
                              bool own_group, rlim_t file_size_limit = 0) {
  // Makes the child the leader of a new group whose id is its pid, so that one signal to the group
  // also reaches programs it starts.
  if (own_group) ::setpgid(0, 0);
  if (file_size_limit != 0) {
    const rlimit limit{file_size_limit, file_size_limit};
    // The exit codes tell the failed step apart: 125 for the size limit, 126 for the directory,
    // 127 for execve. _exit skips the exit handlers and stream buffers copied from the parent.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
  }
  if (cwd[0] != '\0' && ::chdir(cwd) != 0) ::_exit(126);
  ::dup2(in, STDIN_FILENO);
  // The descriptors passed in are close-on-exec, but the copies made by dup2 are not, so the
  // program starts with just the standard ones from here.
  if (out < 0) {
    ::close(STDOUT_FILENO);
  } else {
    ::dup2(out, STDOUT_FILENO);
  }
  ::dup2(err, STDERR_FILENO);
  ::execve(argv[0], argv, envp);
  ::_exit(127);
}

// Creates a missing file with mode 0644 only when the flags include O_CREAT; without it a missing
// file throws.
int OpenForChild(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) Fail(path.string());
  return fd;
}

}  // namespace

std::vector<std::string> EnvironmentWith(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool replaced = false;
    // Comparing up to and including "=" matches whole names: a change to PATH replaces "PATH=/bin"
    // but leaves "PATHS=x" alone.
    for (const auto& [name, value] : changes)
      replaced = replaced || std::strncmp(*entry, (name + "=").c_str(), name.size() + 1) == 0;
    if (!replaced) env.emplace_back(*entry);
  }
  for (const auto& [name, value] : changes) env.push_back(name + "=" + value);
  return env;
}

pid_t StartProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::filesystem::path& output_file, const std::filesystem::path& error_file,
                   const std::filesystem::path& directory) {
  std::vector<std::string> argv_strings = args;
  std::vector<std::string> env_strings = env;
  // Built before fork because allocating memory is not async-signal-safe in the child.
  std::vector<char*> argv = CStrings(argv_strings);
  std::vector<char*> envp = CStrings(env_strings);
  const std::string cwd = directory.string();
  const int null_in = OpenForChild("/dev/null", O_RDONLY);
  const int out = OpenForChild(output_file, O_WRONLY | O_CREAT | O_TRUNC);
  const int err = OpenForChild(error_file, O_WRONLY | O_CREAT | O_TRUNC);
  const pid_t pid = ::fork();
  // No group of its own: the child stays in the test's process group, and WaitForProgram signals
  // this one process.
  if (pid == 0) ExecInChild(argv.data(), envp.data(), cwd.c_str(), null_in, out, err, false);
  ::close(null_in);
  ::close(out);
  ::close(err);
  return pid;
}

int WaitForProgram(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child is still running. Asking before looking at
    // the clock means that a child which has already ended reports its real status even after the
    // limit.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    // A child ended by SIGKILL (9) gives 128 + 9 = 137.
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // waitpid itself failed, for example because the pid is not a child of this process; -2 keeps
    // that apart from the timeout's -1.
    if (done < 0) return -2;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

std::vector<std::string> BaseEnvironment() {
  std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin"};
  // Passed on only when set, so that a sanitizer-built child runs under the same options as the
  // test.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

ChildResult RunChild(const ChildOptions& options) {
  std::vector<std::string> argv_strings = {options.program};
  argv_strings.insert(argv_strings.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env_strings = options.env;
  std::vector<char*> argv = CStrings(argv_strings);
  std::vector<char*> envp = CStrings(env_strings);
  const std::string cwd = options.cwd.string();

  int out_read = -1, out_write = -1;
  if (options.stdout_is_terminal) {
    OpenTerminal(out_read, out_write);
  } else {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) Fail("pipe");
    out_read = fds[0];
    out_write = fds[1];
  }
  int err_fds[2];
  if (::pipe2(err_fds, O_CLOEXEC) != 0) Fail("pipe");
  const int null_in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null_in < 0) Fail("/dev/null");
  // Opened without O_CREAT or O_TRUNC, so the file must already exist and keeps its content until
  // the child writes.
  const int file_out = options.stdout_file.empty() ? -1 : OpenForChild(options.stdout_file, O_WRONLY);

  const pid_t pid = ::fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    // Closed wins over a file, and a file over the pipe or terminal. An unused out_write
    // disappears at execve, so the parent then reads end of file with nothing collected.
    const int out = options.stdout_closed ? -1 : file_out >= 0 ? file_out : out_write;
    // With standard output closed there is nothing to share, so standard error falls back to its
    // own pipe.
    const int err = options.stderr_on_stdout && out >= 0 ? out : err_fds[1];
    ExecInChild(argv.data(), envp.data(), cwd.c_str(), null_in, out, err, true, options.file_size_limit);
  }
  ::setpgid(pid, pid);  // also here, so that the group exists before any signal
  ::close(out_write);
  ::close(err_fds[1]);
  ::close(null_in);
  // The parent has to give up its write ends as well: while any copy stays open, reading never
  // reaches the end and the loop below would not finish.
  if (file_out >= 0) ::close(file_out);

  ChildResult result;
  pollfd fds[2] = {{out_read, POLLIN, 0}, {err_fds[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  const auto give_up = std::chrono::steady_clock::now() + options.deadline;
  // Ends when both streams have closed, not when the child exits, so a descendant still holding a
  // stream keeps it going. The 20 ms poll timeout lets the callback and the deadline run even when
  // the child is silent.
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    ::poll(fds, 2, 20);
    for (int i = 0; i < 2; ++i) {
      // poll ignores negative descriptors, which is how a finished stream drops out.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      // One read per stream and round serves both in turn, so a child that fills one pipe is not
      // left blocked while the other is drained.
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {  // EIO: the terminal's last writer is gone
        ::close(fds[i].fd);
        fds[i].fd = -1;
      }
    }
    if (options.while_running) options.while_running(pid, result.out);
    // Kills the group once, then keeps looping to collect what is still buffered. The child has
    // not been reaped yet, so its pid cannot have been reused.
    if (!result.timed_out && std::chrono::steady_clock::now() > give_up) {
      result.timed_out = true;
      ::kill(-pid, SIGKILL);
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) Fail("waitpid");
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace zundral::test
