#pragma once

#include "os/stop_signal.h"

namespace zundral {

// The console's stop events, through SetConsoleCtrlHandler: Ctrl-C is
// recorded as SIGINT and Ctrl-Break as SIGBREAK, both interrupt keys. A
// shell child in the same console gets the same event itself and ends, so
// none is passed on. Closing the console window, logging off and shutting
// down are left to Windows, which ends the process.
class Win32StopSignals : public StopSignal {
 public:
  // Installs the handler; call once, at start-up.
  void Install();
  int Pending() const override;
  void Raise(int signal) override;
};

}  // namespace zundral
