#include "dos/console.h"

#include "dos/cp437.h"
#include "dos/host_text.h"

namespace zundral {
namespace {

constexpr int kScreenWidth = 80;
constexpr size_t kFlushThreshold = 1 << 16;

// ANSI foreground for each of the sixteen DOS text colours.
constexpr int kAnsiForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

}  // namespace

ConsoleMode ConsoleModeFor(bool output_is_terminal, const Environment& env) {
  ConsoleMode mode;
  mode.terminal = output_is_terminal && env.Get("TERM").value_or("") != "dumb";
  const std::optional<std::string> no_color = env.Get("NO_COLOR");
  mode.colour = mode.terminal && (!no_color || no_color->empty());
  mode.line_by_line = output_is_terminal;
  return mode;
}

Console::Console(OutputSink& out, ConsoleMode mode) : out_(out), mode_(mode) {}

void Console::ClearScreen() {
  if (mode_.terminal) Emit("\x1b[2J\x1b[H");
  column_ = 1;
  row_ = 1;
}

void Console::SetColour(Colour colour) {
  if (!mode_.colour) return;
  Emit("\x1b[" + std::to_string(kAnsiForeground[static_cast<int>(colour) & 15]) + "m");
  coloured_ = true;
}

void Console::RestoreNormalColour() {
  if (!mode_.colour) return;
  Emit("\x1b[0m");
  coloured_ = false;
}

void Console::MoveCursor(int x, int y) {
  if (x < 1 || x > kScreenWidth || y < 1) return;  // off the screen: ignored
  if (mode_.terminal) {
    if (y == row_) {
      Emit("\x1b[" + std::to_string(x) + "G");
    } else {
      Emit("\x1b[" + std::to_string(y) + ";" + std::to_string(x) + "H");
      row_ = y;
    }
    column_ = x;
    return;
  }
  // Plain text cannot move back or between rows; it pads with blanks.
  if (x > column_) {
    Emit(std::string(static_cast<size_t>(x - column_), ' '));
    column_ = x;
  }
}

void Console::Write(std::string_view text) {
  AppendCp437AsUtf8(text, buffer_);
  Advance(static_cast<int64_t>(text.size()));
}

void Console::WriteHostText(std::string_view host_text) {
  std::string shown;
  AppendHostText(host_text, shown);
  buffer_ += shown;
  // One cell a character: every byte but UTF-8 continuation bytes.
  int64_t characters = 0;
  for (const char c : shown) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  Advance(characters);
}

void Console::Advance(int64_t cells_written) {
  // The cursor wraps at the right edge of the screen.
  const int64_t cells = column_ - 1 + cells_written;
  row_ += static_cast<int>(cells / kScreenWidth);
  column_ = static_cast<int>(cells % kScreenWidth) + 1;
  if (buffer_.size() >= kFlushThreshold) Flush();
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  Emit(mode_.terminal ? "\r\n" : "\n");
  column_ = 1;
  ++row_;
  if (mode_.line_by_line) Flush();
}

void Console::Flush() {
  if (buffer_.empty()) return;
  // After a failed write the rest of the report has nowhere to go.
  if (!output_failure_) {
    Status<Errno> written = out_.Write(buffer_);
    if (!written.ok()) output_failure_ = written.error();
  }
  buffer_.clear();
}

void Console::Finish() {
  if (coloured_) RestoreNormalColour();
  Flush();
}

void Console::Emit(std::string_view bytes) { buffer_.append(bytes); }

}  // namespace zundral
