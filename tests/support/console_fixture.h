#pragma once

#include <string>

#include "dos/console.h"
#include "tests/support/string_sink.h"

namespace zundral::test {

// Console modes as the process would pick them.
inline constexpr ConsoleMode kPlainConsole{.terminal = false, .colour = false};
inline constexpr ConsoleMode kTerminalConsole{.terminal = true, .colour = true};
inline constexpr ConsoleMode kTerminalNoColour{.terminal = true, .colour = false};

// A Console writing into a StringSink.
class ConsoleFixture {
 public:
  explicit ConsoleFixture(ConsoleMode mode = kPlainConsole) : console(sink, mode) {}
  ConsoleFixture(const ConsoleFixture&) = delete;
  ConsoleFixture& operator=(const ConsoleFixture&) = delete;

  // Everything written so far, after a flush.
  const std::string& Output() {
    console.Flush();
    return sink.text();
  }

  StringSink sink;
  Console console;  // declared after the sink it writes to
};

}  // namespace zundral::test
