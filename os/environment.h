#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zundral {

// The environment of a program to start: one "NAME=value" entry each.
using EnvironmentBlock = std::vector<std::string>;

// Read access to the process environment.
class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> Get(const std::string& name) const = 0;
  // This environment with `variables` set (added, or replacing the value of
  // the same name), for a program that this process starts.
  virtual EnvironmentBlock WithVariables(const std::map<std::string, std::string>& variables) const = 0;
};

}  // namespace zundral
