#pragma once

#include "os/stop_signal.h"

namespace zundral::test {

// A stop signal that only code raises.
class FakeStopSignal : public StopSignal {
 public:
  int Pending() const override { return signal_; }
  void Raise(int signal) override {
    if (signal_ == 0) signal_ = signal;
  }

 private:
  int signal_ = 0;
};

}  // namespace zundral::test
