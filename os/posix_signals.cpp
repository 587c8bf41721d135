#include "os/posix_signals.h"

#include <signal.h>

#include <csignal>

namespace zundral {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t g_stop_signal = 0;
volatile pid_t g_child = 0;

extern "C" void OnStopSignal(int signal) {
  if (g_stop_signal == 0) g_stop_signal = signal;
  if (g_child > 0) ::kill(g_child, signal);
}

}  // namespace

void PosixStopSignals::Install() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  AddStopSignals(action.sa_mask);  // one handler at a time
  action.sa_flags = SA_RESTART;
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

int PosixStopSignals::Pending() const { return g_stop_signal; }

void PosixStopSignals::Raise(int signal) {
  if (g_stop_signal == 0) g_stop_signal = signal;
}

void AddStopSignals(sigset_t& set) {
  for (int signal : kStopSignals) sigaddset(&set, signal);
}

void SetStopSignalChild(pid_t child) {
  g_child = child;
  // A stop that came while no child ran reaches the new one too.
  if (child > 0 && g_stop_signal != 0) ::kill(child, g_stop_signal);
}

}  // namespace zundral
