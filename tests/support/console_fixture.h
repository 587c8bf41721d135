#pragma once

#include <string>

#include "platform/break_signal.h"
#include "platform/console.h"
#include "platform/output_sink.h"
#include "platform/pending_io_error.h"

namespace zundral::fakes {

// Console modes as the process would pick them.
inline constexpr ConsoleMode kPlainConsole{.terminal = false, .colour = false};
inline constexpr ConsoleMode kTerminalConsole{.terminal = true, .colour = true};
inline constexpr ConsoleMode kTerminalNoColour{.terminal = true, .colour = false};

// A Console writing into a StringSink, with its own Ctrl-Break flag and
// pending I/O error that a test can set. Tests that need the program-wide
// pending error of another object pass it in instead.
class ConsoleFixture {
 public:
  explicit ConsoleFixture(ConsoleMode mode = kPlainConsole)
      : io_error_(&own_io_error_), console(sink, own_io_error_, brk, mode) {}
  ConsoleFixture(ConsoleMode mode, PendingIoError& io_error)
      : io_error_(&io_error), console(sink, io_error, brk, mode) {}
  ConsoleFixture(const ConsoleFixture&) = delete;
  ConsoleFixture& operator=(const ConsoleFixture&) = delete;

  // Everything written so far, after a flush.
  const std::string& Output() {
    console.Flush();
    return sink.text();
  }
  // The pending I/O error the console consults.
  PendingIoError& io_error() { return *io_error_; }

  StringSink sink;
  ManualBreak brk;

 private:
  PendingIoError own_io_error_;
  PendingIoError* io_error_;

 public:
  Console console;  // declared last: it refers to the members above
};

}  // namespace zundral::fakes
