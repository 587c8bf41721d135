#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/program_runner.h"

namespace zundral::fakes {

// A ProgramRunner that starts nothing. It records every run and every swap of
// the interrupt hooks, in the order they happened, and answers each run with
// the next scripted result (by default: exited with code 0).
class FakeProgramRunner : public ProgramRunner {
 public:
  struct Call {
    std::string program;
    std::string argument;
    bool hooks_swapped = false;  // the hooks were given to the child when it ran
  };
  struct Event {
    enum class Kind { kSwap, kRun };
    Kind kind;
    size_t call_index = 0;  // for kRun: index into calls()
  };

  ExecResult Run(const std::string& host_program, const std::string& argument) override {
    calls_.push_back({host_program, argument, swapped_});
    events_.push_back({Event::Kind::kRun, calls_.size() - 1});
    if (on_run_) on_run_(calls_.back());
    if (scripted_.empty()) return default_result_;
    ExecResult result = scripted_.front();
    scripted_.pop_front();
    return result;
  }

  void SwapInterruptHooks() override {
    swapped_ = !swapped_;
    ++swaps_;
    events_.push_back({Event::Kind::kSwap, 0});
  }

  // The next runs return these results, in order; then the default.
  void QueueResult(ExecResult result) { scripted_.push_back(result); }
  void SetDefaultResult(ExecResult result) { default_result_ = result; }
  // Called during each run, after it is recorded (e.g. to raise a break).
  void OnRun(std::function<void(const Call&)> action) { on_run_ = std::move(action); }

  const std::vector<Call>& calls() const { return calls_; }
  const std::vector<Event>& events() const { return events_; }
  int swaps() const { return swaps_; }
  // True between an odd and an even number of swaps.
  bool hooks_swapped() const { return swapped_; }

  // The order of events as a short text, e.g. "swap run swap", for
  // comparing sequences in one assertion.
  std::string EventTrace() const {
    std::string trace;
    for (const auto& event : events_) {
      if (!trace.empty()) trace += ' ';
      trace += event.kind == Event::Kind::kSwap ? "swap" : "run";
    }
    return trace;
  }

  static ExecResult Exited(int code) { return {ExecResult::Kind::kExited, code}; }
  static ExecResult Signaled(int signal) { return {ExecResult::Kind::kSignaled, signal}; }
  static ExecResult NotStarted(int error) { return {ExecResult::Kind::kNotStarted, error}; }

 private:
  std::vector<Call> calls_;
  std::vector<Event> events_;
  std::deque<ExecResult> scripted_;
  ExecResult default_result_{ExecResult::Kind::kExited, 0};
  std::function<void(const Call&)> on_run_;
  bool swapped_ = false;
  int swaps_ = 0;
};

}  // namespace zundral::fakes
