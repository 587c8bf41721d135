#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "os/program_runner.h"

namespace zundral::test {

// A ProgramRunner that starts nothing. It records every run and answers
// each with the next scripted result (by default: exited with code 0).
class FakeProgramRunner : public ProgramRunner {
 public:
  struct Call {
    std::string program;
    std::string argument;
    EnvironmentBlock environment;
  };
  using Outcome = Result<ProgramEnd, Errno>;

  Outcome Run(const std::string& host_program, const std::string& argument,
              const EnvironmentBlock& environment) override {
    calls_.push_back({host_program, argument, environment});
    if (on_run_) on_run_(calls_.back());
    if (scripted_.empty()) return default_result_;
    Outcome result = scripted_.front();
    scripted_.pop_front();
    return result;
  }

  Status<Errno> CheckRunnable(const std::string& host_program) override {
    auto it = not_runnable_.find(host_program);
    if (it == not_runnable_.end()) return {};
    return Fail(Errno{it->second});
  }
  // CheckRunnable of this host program fails with the errno value.
  void SetNotRunnable(const std::string& host_program, int error) { not_runnable_[host_program] = error; }

  // The next runs return these results, in order; then the default.
  void QueueResult(Outcome result) { scripted_.push_back(result); }
  void SetDefaultResult(Outcome result) { default_result_ = result; }
  // Called during each run, after it is recorded (e.g. to raise a stop).
  void OnRun(std::function<void(const Call&)> action) { on_run_ = std::move(action); }

  const std::vector<Call>& calls() const { return calls_; }

  static Outcome Exited(int code) { return ProgramEnd::Exited(code); }
  static Outcome Signaled(int signal) { return ProgramEnd::Signaled(signal); }
  static Outcome NotStarted(int error) { return Fail(Errno{error}); }

 private:
  std::vector<Call> calls_;
  std::deque<Outcome> scripted_;
  Outcome default_result_ = ProgramEnd::Exited(0);
  std::function<void(const Call&)> on_run_;
  std::map<std::string, int> not_runnable_;
};

}  // namespace zundral::test
