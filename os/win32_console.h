#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "os/output_sink.h"

namespace zundral {

// Writes UTF-8 bytes to a standard handle: to a console as UTF-16 text
// (WriteConsoleW, whatever the console's code page), to a file or pipe as
// the bytes themselves. A pipe whose reader has gone fails with EPIPE.
Status<Errno> WriteToStandardHandle(DWORD which, std::string_view bytes);

// Standard output as the console's sink.
class Win32StdoutSink : public OutputSink {
 public:
  Status<Errno> Write(std::string_view bytes) override;
};

// True when standard output is a console that takes virtual-terminal
// sequences: it is switched to them here
// (ENABLE_VIRTUAL_TERMINAL_PROCESSING) and back to its old mode when the
// program ends. A console that does not take them gets the plain report,
// as a file does.
bool StandardOutputIsTerminal();

// One line on standard error.
void WriteErrorLine(const std::string& line);

}  // namespace zundral
