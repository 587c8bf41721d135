#pragma once

#include <sys/types.h>

#include "os/stop_signal.h"

namespace zundral {

// The process's stop signals: SIGINT, SIGQUIT, SIGTERM and SIGHUP are
// caught and recorded; one that arrives while a child runs is passed on to
// that child, so that no child outlives the run and a signal sent to this
// process alone is not lost. The handlers act only in the process that
// installed them, so a child between vfork and execve needs no change to
// its signal actions.
class PosixStopSignals : public StopSignal {
 public:
  // Installs the handlers, and one that keeps SIGXFSZ from ending the
  // process; call once, at start-up.
  void Install();
  int Pending() const override;
  void Raise(int signal) override;
};

// Whether PosixStopSignals handles the stop signals: a program started from
// here then gets them at their defaults from execve alone.
bool StopSignalsCaught();

// The child that stop signals are passed on to; 0 for none. A stop that
// came before the child was set reaches it at once.
void SetStopSignalChild(pid_t child);

}  // namespace zundral
