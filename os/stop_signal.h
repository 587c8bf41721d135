#pragma once

#include <string>

namespace zundral {

// Requests from outside to stop the run: the interrupt keys (SIGINT,
// SIGQUIT, or a shell child that SIGINT ended) and termination (SIGTERM,
// SIGHUP). The run looks at them at its safe points.
class StopSignal {
 public:
  virtual ~StopSignal() = default;
  // The number of the first signal that asked the run to stop, or 0.
  virtual int Pending() const = 0;
  // Records a stop request as if the signal had arrived.
  virtual void Raise(int signal) = 0;
};

// True when the signal is an interrupt key (SIGINT, SIGQUIT; SIGBREAK, the
// Ctrl-Break key, on Windows), which ends the run with the break mark "^C"
// and exit code 255; other stop signals terminate it with 128 + the
// signal's number.
bool IsInterruptKey(int signal);

// The stop signal as a person names it: "Ctrl-C" (SIGINT), "Ctrl-Break"
// (SIGBREAK), "SIGQUIT", "SIGTERM", "SIGHUP", else "signal N".
std::string StopSignalName(int signal);

// Any signal as the C library describes it ("Terminated", "Segmentation
// fault"): strsignal()'s text, or on Windows, whose C library has no
// strsignal(), the same words for the signals it has; "Unknown signal" for
// another.
std::string SignalDescription(int signal);

}  // namespace zundral
