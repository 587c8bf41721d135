#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/environment.h"
#include "os/error_codes.h"
#include "os/output_sink.h"

namespace zundral {

// How the console renders: a terminal gets ANSI sequences and CR LF; a file
// or pipe gets plain text with "\n" and blanks for cursor moves.
struct ConsoleMode {
  bool terminal = false;  // ANSI cursor/clear sequences, CR LF line ends
  bool colour = false;    // colour sequences (terminal mode without NO_COLOR)
  // Each line goes out as it ends (the output is a terminal, where it is
  // watched); else output is buffered until Flush or a large buffer.
  bool line_by_line = false;
};

// Terminal mode when the output is a terminal and TERM is not "dumb";
// colour unless NO_COLOR is set and not empty; line by line on any
// terminal.
ConsoleMode ConsoleModeFor(bool output_is_terminal, const Environment& env);

// The text colours of the report, numbered as the sixteen DOS text colours.
enum class Colour {
  kRed = 4,
  kLightGray = 7,
  kLightBlue = 9,
  kLightGreen = 10,
  kYellow = 14,
  kWhite = 15,
};

// The text console. Text is code page 437 and goes out as UTF-8. Output is
// buffered until Flush (or until the buffer is large, or, line by line, the
// end of a line).
class Console {
 public:
  Console(OutputSink& out, ConsoleMode mode);

  void ClearScreen();
  // Changes the foreground colour of the text that follows.
  void SetColour(Colour colour);
  // Back to the terminal's own colours.
  void RestoreNormalColour();
  // Moves the cursor to a column (1-80) and row; a plain report pads with
  // blanks instead and cannot move back or between rows.
  void MoveCursor(int column, int row);
  int CursorRow() const { return row_; }

  void Write(std::string_view text);
  // Host text (a host path) in the line: shown as UTF-8, not as code page
  // 437, its controls and non-UTF-8 bytes made visible (AppendHostText).
  void WriteHostText(std::string_view host_text);
  void WriteLine(std::string_view text = {});

  void Flush();
  // At the end of the run, and before a line on standard error: terminal
  // colours back to their defaults, flushed. Text that follows is in the
  // default colours until a colour is set.
  void Finish();
  // The first failure of a write to the sink, if any: the report is
  // incomplete from there on.
  std::optional<Errno> OutputFailure() const { return output_failure_; }

 private:
  void Emit(std::string_view bytes);
  // Moves the cursor on past text just buffered.
  void Advance(int64_t cells_written);

  OutputSink& out_;
  ConsoleMode mode_;
  std::string buffer_;
  int column_ = 1;
  int row_ = 1;
  bool coloured_ = false;  // a colour sequence has been written since the last reset
  std::optional<Errno> output_failure_;
};

}  // namespace zundral
