#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "os/output_sink.h"

namespace zundral::test {

// Collects everything written. It can be told to fail every write from a
// given point on, as a full disk or a closed pipe does.
class StringSink : public OutputSink {
 public:
  Status<Errno> Write(std::string_view bytes) override {
    if (failure_) return Fail(*failure_);
    text_.append(bytes);
    return {};
  }
  const std::string& text() const { return text_; }
  void Clear() { text_.clear(); }
  // Every later write fails with this errno value.
  void FailWrites(int error) { failure_ = Errno{error}; }

 private:
  std::string text_;
  std::optional<Errno> failure_;
};

}  // namespace zundral::test
