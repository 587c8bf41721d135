#pragma once

#include <string_view>

#include "os/error_codes.h"
#include "os/result.h"

namespace zundral {

// Where console bytes go.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // Writes all of the bytes or fails with the errno value.
  virtual Status<Errno> Write(std::string_view bytes) = 0;
};

}  // namespace zundral
