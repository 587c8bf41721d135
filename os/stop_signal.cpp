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

}  // namespace zundral
