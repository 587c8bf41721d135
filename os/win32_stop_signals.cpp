#include "os/win32_stop_signals.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace zundral {
namespace {

// The handler runs on a thread of its own that Windows starts.
std::atomic<int> g_stop_signal{0};

void Record(int signal) {
  int none = 0;
  g_stop_signal.compare_exchange_strong(none, signal);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      Record(SIGINT);
      return TRUE;
    case CTRL_BREAK_EVENT:
      Record(SIGBREAK);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void Win32StopSignals::Install() { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

int Win32StopSignals::Pending() const { return g_stop_signal.load(); }

void Win32StopSignals::Raise(int signal) { Record(signal); }

}  // namespace zundral
