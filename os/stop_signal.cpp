/*
 * Sorts signals and puts them into words, for stop requests and for signals in general; the
 * functions hold no state, and some signals are compiled in only where the platform defines them.
 */
#include "os/stop_signal.h"

#include <csignal>
#include <cstring>

namespace zundral {

bool IsInterruptKey(int signal) {
#ifdef SIGBREAK
  if (signal == SIGBREAK) return true;  // Ctrl-Break on Windows
#endif
#ifdef SIGQUIT
  if (signal == SIGQUIT) return true;
#endif
  return signal == SIGINT;
}

std::string StopSignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "Ctrl-C";
#ifdef SIGBREAK
    case SIGBREAK:
      return "Ctrl-Break";
#endif
#ifdef SIGQUIT
    case SIGQUIT:
      return "SIGQUIT";
#endif
#ifdef SIGHUP
    case SIGHUP:
      return "SIGHUP";
#endif
    case SIGTERM:
      return "SIGTERM";
    // A number not listed still gets a name: 34 gives "signal 34".
    default:
      return "signal " + std::to_string(signal);
  }
}

std::string SignalDescription(int signal) {
#ifdef _WIN32
  switch (signal) {
    case SIGINT:
      return "Interrupt";
    case SIGBREAK:
      return "Ctrl-Break";
    case SIGTERM:
      return "Terminated";
    case SIGABRT:
      return "Aborted";
    case SIGSEGV:
      return "Segmentation fault";
    case SIGFPE:
      return "Floating point exception";
    case SIGILL:
      return "Illegal instruction";
    default:
      return "Unknown signal";
  }
#else
  // strsignal() may reuse its buffer on the next call, so the text is copied into the returned
  // string at once.
  const char* description = ::strsignal(signal);
  return description ? description : "Unknown signal";
#endif
}

}  // namespace zundral
