#pragma once

// An environment that answers ZUNDRAL_DRIVE_<X> from a drive map (such as a
// DOSBox configuration's) when the real environment has no such variable or
// an empty one: a drive set explicitly wins. Every other name is the real
// environment's.

#include "dos/dosbox_config.h"
#include "os/environment.h"

namespace zundral {

class DriveEnvironment : public Environment {
 public:
  DriveEnvironment(const Environment& real, DriveMap drives) : real_(real), drives_(std::move(drives)) {}
  std::optional<std::string> Get(const std::string& name) const override;

 private:
  const Environment& real_;
  DriveMap drives_;
};

// The name of the variable that maps a drive: ZUNDRAL_DRIVE_C for 'C'.
std::string DriveVariable(char drive);

}  // namespace zundral
