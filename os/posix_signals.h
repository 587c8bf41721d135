#pragma once

#include <sys/types.h>

#include "os/stop_signal.h"

namespace zundral {

// The process's stop signals: SIGINT, SIGQUIT, SIGTERM and SIGHUP are
// caught and recorded; one that arrives while a child runs is passed on to
// that child, so that no child outlives the run and a signal sent to this
// process alone is not lost.
class PosixStopSignals : public StopSignal {
 public:
  // Installs the handlers; call once, at start-up.
  void Install();
  int Pending() const override;
  void Raise(int signal) override;
};

// The signals PosixStopSignals handles, for blocking them around a start.
void AddStopSignals(sigset_t& set);

// The child that stop signals are passed on to; 0 for none. Set with the
// stop signals blocked.
void SetStopSignalChild(pid_t child);

}  // namespace zundral
