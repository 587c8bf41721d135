#include "os/stop_signal.h"

#include <csignal>

namespace zundral {

bool IsInterruptKey(int signal) { return signal == SIGINT || signal == SIGQUIT; }

}  // namespace zundral
