/*
 * Connects the program to the POSIX process: environment, standard output and error, terminal
 * detection and SIGINT. The break flag is shared by the whole process and is not cleared here once
 * set.
 */
#include "platform/posix_process.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace zundral {
namespace {

// The type a signal handler may write; volatile makes Pending read it afresh.
volatile std::sig_atomic_t g_break_requested = 0;

extern "C" void OnSigint(int) { g_break_requested = 1; }

// write may take only part of the bytes, so the rest is offered again until none is left.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere left to report to
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

std::optional<std::string> PosixEnvironment::Get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void StdoutSink::Write(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }

void SigintBreak::Install() {
  struct sigaction action {};
  action.sa_handler = OnSigint;
  sigemptyset(&action.sa_mask);
  // Lets restartable system calls resume after Ctrl-C instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

bool SigintBreak::Pending() const { return g_break_requested != 0; }

void SigintBreak::Raise() { g_break_requested = 1; }

ConsoleMode DetectConsoleMode(const Environment& env) {
  ConsoleMode mode;
  std::optional<std::string> term = env.Get("TERM");
  mode.terminal = ::isatty(STDOUT_FILENO) == 1 && term.value_or("") != "dumb";
  std::optional<std::string> no_color = env.Get("NO_COLOR");
  // An empty NO_COLOR counts as unset.
  mode.colour = mode.terminal && (!no_color || no_color->empty());
  return mode;
}

void WriteErrorLine(const std::string& line) { WriteAll(STDERR_FILENO, line + "\n"); }

}  // namespace zundral
