#include "os/posix_signals.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>

namespace zundral {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t g_stop_signal = 0;
volatile pid_t g_child = 0;
volatile pid_t g_owner = 0;

extern "C" void OnStopSignal(int signal) {
  // A child started with vfork runs in this process's memory until its
  // execve: a signal that reaches it there must change nothing here. The
  // program it starts has the default action again (execve resets every
  // caught signal), and a stop of the whole run reaches this process too.
  if (::getpid() != g_owner) return;
  if (g_stop_signal == 0) g_stop_signal = signal;
  if (g_child > 0) ::kill(g_child, signal);
}

// A write past the file size limit then fails with EFBIG, reported as any
// failed write is, instead of ending the process. A handler that does
// nothing, not SIG_IGN: execve gives a started program the default back.
extern "C" void OnFileSizeLimit(int) {}

}  // namespace

void PosixStopSignals::Install() {
  g_owner = ::getpid();
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) sigaddset(&action.sa_mask, signal);  // one handler at a time
  action.sa_flags = SA_RESTART;
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
  struct sigaction file_size_action {};
  file_size_action.sa_handler = OnFileSizeLimit;
  sigemptyset(&file_size_action.sa_mask);
  sigaction(SIGXFSZ, &file_size_action, nullptr);
}

bool StopSignalsCaught() { return g_owner != 0; }

int PosixStopSignals::Pending() const { return g_stop_signal; }

void PosixStopSignals::Raise(int signal) {
  if (g_stop_signal == 0) g_stop_signal = signal;
}

void SetStopSignalChild(pid_t child) {
  g_child = child;
  // A stop that came while no child ran reaches the new one too.
  if (child > 0 && g_stop_signal != 0) ::kill(child, g_stop_signal);
}

}  // namespace zundral
