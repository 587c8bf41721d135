#pragma once

// The time that only goes forward, for what is paced by time (the progress
// line); tests drive their own.

#include <chrono>

namespace zundral {

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  // Time since some fixed point; never goes back.
  virtual std::chrono::nanoseconds Now() = 0;
};

// std::chrono::steady_clock.
class SteadyClock : public MonotonicClock {
 public:
  std::chrono::nanoseconds Now() override { return std::chrono::steady_clock::now().time_since_epoch(); }
};

}  // namespace zundral
