#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "os/output_sink.h"
#include "os/win32_console_sequences.h"

namespace zundral {

// Writes UTF-8 bytes to a standard handle: to a console as UTF-16 text
// (WriteConsoleW, whatever the console's code page), to a file or pipe as
// the bytes themselves with each "\n" written as "\r\n", the line end of
// Windows text files. A pipe whose reader has gone fails with EPIPE.
Status<Errno> WriteToStandardHandle(DWORD which, std::string_view bytes);

// The console API on a console screen buffer. The colours it restores are
// those the buffer had when this was made.
class Win32ConsoleOperations : public ConsoleOperations {
 public:
  explicit Win32ConsoleOperations(HANDLE console);
  Status<Errno> WriteText(std::wstring_view text) override;
  void SetForeground(int colour) override;
  void RestoreColours() override;
  void ClearScreen() override;
  void MoveToColumn(int column) override;
  void MoveTo(int column, int row) override;

 private:
  HANDLE console_;
  WORD original_attributes_;
};

// Standard output as the report's sink. A console that takes
// virtual-terminal sequences is switched to them
// (ENABLE_VIRTUAL_TERMINAL_PROCESSING) and back to its old mode at the end;
// in a console that does not, the sequences are carried out through the
// console API (ConsoleSequenceSink). A file or pipe gets the bytes, with
// "\r\n" line ends.
class Win32StdoutSink : public OutputSink {
 public:
  Win32StdoutSink();
  ~Win32StdoutSink() override;
  Win32StdoutSink(const Win32StdoutSink&) = delete;
  Win32StdoutSink& operator=(const Win32StdoutSink&) = delete;

  Status<Errno> Write(std::string_view bytes) override;

 private:
  HANDLE output_;
  bool restore_mode_ = false;
  DWORD saved_mode_ = 0;
  std::unique_ptr<Win32ConsoleOperations> console_;  // a console without the sequences
  std::unique_ptr<ConsoleSequenceSink> sequences_;
};

// True when standard output is a console: the report gets its colours,
// cursor moves and screen clear there (see Win32StdoutSink).
bool StandardOutputIsTerminal();

// True when standard output and standard error are one file (as after
// `2>&1`): the same handle, both the console, or the same disk file (volume
// serial number and file index). Pipes cannot be told apart: false.
bool StandardErrorIsStandardOutput();

// One line on standard error.
void WriteErrorLine(const std::string& line);

// Standard error as a sink, for what is redrawn there (the progress line):
// a console gets the text as UTF-16.
class Win32StderrSink : public OutputSink {
 public:
  Status<Errno> Write(std::string_view bytes) override { return WriteToStandardHandle(STD_ERROR_HANDLE, bytes); }
};

// True when standard error is a console.
bool StandardErrorIsTerminal();

}  // namespace zundral
