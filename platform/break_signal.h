#pragma once

namespace zundral {

// Ctrl-Break: raised by SIGINT (or by a shell child that SIGINT killed) and
// acted on by the console at its next write.
class BreakSignal {
 public:
  virtual ~BreakSignal() = default;
  virtual bool Pending() const = 0;
  virtual void Raise() = 0;
};

// A break flag that only code raises; for tests and tools.
class ManualBreak : public BreakSignal {
 public:
  bool Pending() const override { return raised_; }
  void Raise() override { raised_ = true; }

 private:
  bool raised_ = false;
};

}  // namespace zundral
