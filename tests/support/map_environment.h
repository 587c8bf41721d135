/*
 * Stands in for the process environment in tests: lookups, and the variable block built from it,
 * come from a map the test fills.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

#include "os/environment.h"

namespace zundral::test {

// An environment held in a map.
class MapEnvironment : public Environment {
 public:
  MapEnvironment() = default;
  explicit MapEnvironment(std::map<std::string, std::string> values) : values_(std::move(values)) {}
  std::optional<std::string> Get(const std::string& name) const override {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  EnvironmentBlock WithVariables(const std::map<std::string, std::string>& variables) const override {
    // The given variables go in first because insert skips names already present, so they win: A=1
    // held and A=2 given yields "A=2" once.
    std::map<std::string, std::string> all = variables;
    all.insert(values_.begin(), values_.end());
    EnvironmentBlock block;
    for (const auto& [name, value] : all) block.push_back(name + "=" + value);
    return block;
  }
  void Set(const std::string& name, const std::string& value) { values_[name] = value; }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace zundral::test
