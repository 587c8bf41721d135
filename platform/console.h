#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/break_signal.h"
#include "platform/output_sink.h"
#include "platform/pending_io_error.h"

namespace zundral {

// How the console renders: a terminal gets ANSI sequences and CR LF; a file
// or pipe gets plain text with "\n" and blanks for cursor moves.
struct ConsoleMode {
  bool terminal = false;  // ANSI cursor/clear sequences, CR LF line ends
  bool colour = false;    // colour sequences (terminal mode without NO_COLOR)
};

// The text console. Text is code page 437 and goes out as UTF-8. Every text
// write and line end is skipped while an I/O error is pending; colour,
// cursor and clear-screen act regardless. Output is buffered until Flush.
class Console {
 public:
  Console(OutputSink& out, PendingIoError& io_error, BreakSignal& brk, ConsoleMode mode);

  void CLRSCR();
  void TEXTCOLOR(int colour);
  void NORMVIDEO();
  void GOTOXY(int x, int y);
  int WHEREY() const { return row_; }

  void Write(std::string_view text);
  void Write(int64_t number);
  void WriteLn(std::string_view text = {});

  void Flush();
  // At the end of the run: terminal colours back to their defaults, flushed.
  void Finish();
  // Writes an ASCII line that no pending error holds back: the break mark,
  // the run-time error report.
  void WriteUngatedLine(std::string_view text);

 private:
  // Ends the run with 255 after the break mark when Ctrl-Break is pending.
  void CheckBreak();
  void Emit(std::string_view bytes);

  OutputSink& out_;
  PendingIoError& io_error_;
  BreakSignal& break_;
  ConsoleMode mode_;
  std::string buffer_;
  int column_ = 1;
  int row_ = 1;
  bool coloured_ = false;  // a colour sequence has been written since the last reset
};

}  // namespace zundral
