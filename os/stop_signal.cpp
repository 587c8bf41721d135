/*
 * Sorts stop signals into interrupt keys and others, and names them for people. Signals that not
 * every platform defines are compiled in conditionally; where SIGHUP is undefined, number 1 is
 * named "signal 1".
 */
#include "os/stop_signal.h"

#include <csignal>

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
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace zundral
