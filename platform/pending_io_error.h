#pragma once

#include <cstdint>

namespace zundral {

// The pending I/O error (INOUTRES): 0, or the code of the last failed file
// operation. A successful operation leaves it alone; only Take clears it.
// Console text writes are skipped while it is not 0.
class PendingIoError {
 public:
  int16_t value() const { return inoutres_; }
  bool pending() const { return inoutres_ != 0; }
  void Set(int16_t code) { inoutres_ = code; }
  int16_t Take() {
    int16_t code = inoutres_;
    inoutres_ = 0;
    return code;
  }

 private:
  int16_t inoutres_ = 0;
};

}  // namespace zundral
