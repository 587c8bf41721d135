#pragma once

#include <string>

#include "os/result.h"

namespace zundral {

// Why a phase ended the run early.
struct RunStop {
  enum class Kind {
    kPlanned,    // the run cannot go on; the report holds the message
    kRequested,  // a stop signal or a report that could not be written
  };
  Kind kind = Kind::kPlanned;
  // kPlanned: the message as one line, DOS text (code page 437) as the
  // report shows it, followed by `host_text`, host text (a host path).
  std::string reason;
  // A line for standard error that says what to do, written after the
  // report whether or not the report is on a terminal; empty for none.
  std::string hint;
  std::string host_text;

  static RunStop Planned(std::string reason, std::string hint = {}, std::string host_text = {}) {
    return {Kind::kPlanned, std::move(reason), std::move(hint), std::move(host_text)};
  }
  static RunStop Requested() { return {Kind::kRequested, {}, {}, {}}; }
};

}  // namespace zundral
