/*
 * Writes UTF-8 output to the Windows standard handles: as UTF-16 text on a console, as bytes with
 * "\r\n" line ends elsewhere. When constructed, the standard output sink turns on virtual-terminal
 * mode and probes whether the console really obeys escape sequences. If it does, output goes
 * directly to the handle; if not, output goes through a ConsoleSequenceSink built on
 * Win32ConsoleOperations, which makes console API calls instead. The sink's destructor puts back a
 * mode that the constructor changed and kept.
 */
#include "os/win32_console.h"

#include <algorithm>
#include <cerrno>

#include "os/win32_error.h"
#include "os/win32_text.h"

namespace zundral {
namespace {

// GetConsoleMode succeeds only for a console handle, so a file or pipe gives false; the mode
// itself is not used.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

Status<Errno> WriteWideToConsole(HANDLE console, std::wstring_view text) {
  // Written in parts: some consoles refuse one very large write.
  constexpr size_t kPart = 8192;
  for (size_t start = 0; start < text.size();) {
    // Counts UTF-16 units: 20000 go out as 8192, 8192 and 3616. If the 8192nd is a high surrogate,
    // the first part is 8191 long and the pair opens the next one.
    size_t count = std::min(kPart, text.size() - start);
    // A surrogate pair stays in one part.
    if (start + count < text.size() && IS_HIGH_SURROGATE(text[start + count - 1])) --count;
    DWORD written = 0;
    if (!::WriteConsoleW(console, text.data() + start, static_cast<DWORD>(count), &written, nullptr))
      return LastWin32Error();
    // Without this, a call that succeeds but writes nothing would repeat forever.
    if (written == 0) return Fail(Errno{EIO});
    start += written;
  }
  return {};
}

Status<Errno> WriteAllToFile(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so a larger size would be cut off by the cast; at most 1 GiB
    // is asked for at a time.
    const DWORD ask = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), ask, &written, nullptr)) return LastWin32Error();
    bytes.remove_prefix(written);
  }
  return {};
}

// Each "\n" that no "\r" precedes in the same write goes out as "\r\n".
Status<Errno> WriteToFile(HANDLE file, std::string_view bytes) {
  if (bytes.find('\n') == std::string_view::npos) return WriteAllToFile(file, bytes);
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 32);
  // "a\nb\r\n" becomes "a\r\nb\r\n". The test for position 0 comes first so that the look at the
  // preceding byte stays inside the input.
  for (size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\n' && (at == 0 || bytes[at - 1] != '\r')) text.push_back('\r');
    text.push_back(bytes[at]);
  }
  return WriteAllToFile(file, text);
}

// Whether a console in virtual-terminal mode carries the sequences out:
// some (Wine's) accept the mode and still show them as text. A sequence
// that changes nothing visible is written; when the cursor moved, it was
// shown, and the cells it covered get their old content back.
bool ConsoleTakesSequences(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO before{};
  if (!::GetConsoleScreenBufferInfo(console, &before)) return false;
  constexpr wchar_t kProbe[] = L"\x1b[m";
  constexpr SHORT kCells = 3;
  CHAR_INFO saved[kCells] = {};
  // The cells the probe would cover, cut at the end of the row: with the cursor at column 78 of
  // 80, the region is columns 78 to 79. They must be read before the probe is written.
  SMALL_RECT region{before.dwCursorPosition.X, before.dwCursorPosition.Y,
                    static_cast<SHORT>(std::min<int>(before.dwCursorPosition.X + kCells, before.dwSize.X) - 1),
                    before.dwCursorPosition.Y};
  const bool read = ::ReadConsoleOutputW(console, saved, COORD{kCells, 1}, COORD{0, 0}, &region);
  DWORD written = 0;
  if (!::WriteConsoleW(console, kProbe, kCells, &written, nullptr)) return false;
  CONSOLE_SCREEN_BUFFER_INFO after{};
  if (!::GetConsoleScreenBufferInfo(console, &after)) return false;
  if (after.dwCursorPosition.X == before.dwCursorPosition.X && after.dwCursorPosition.Y == before.dwCursorPosition.Y)
    return true;
  if (read) ::WriteConsoleOutputW(console, saved, COORD{kCells, 1}, COORD{0, 0}, &region);
  ::SetConsoleCursorPosition(console, before.dwCursorPosition);
  return false;
}

}  // namespace

Status<Errno> WriteToStandardHandle(DWORD which, std::string_view bytes) {
  const HANDLE handle = ::GetStdHandle(which);
  // A process may have no standard handle at all, which GetStdHandle reports as null, not as
  // INVALID_HANDLE_VALUE.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return Fail(Errno{EBADF});
  return IsConsole(handle) ? WriteWideToConsole(handle, WideFromUtf8(bytes)) : WriteToFile(handle, bytes);
}

// Remembers the colours in use at the start, the base for SetForeground and RestoreColours. If
// they can't be read, plain white on black stands in.
Win32ConsoleOperations::Win32ConsoleOperations(HANDLE console) : console_(console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  original_attributes_ = ::GetConsoleScreenBufferInfo(console, &info)
                             ? info.wAttributes
                             : static_cast<WORD>(FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
}

Status<Errno> Win32ConsoleOperations::WriteText(std::wstring_view text) { return WriteWideToConsole(console_, text); }

// The low four bits are the foreground, and the rest comes from the original attributes, so calls
// don't build on each other: original 0x1F with colour 0x0C gives 0x1C.
void Win32ConsoleOperations::SetForeground(int colour) {
  ::SetConsoleTextAttribute(console_, static_cast<WORD>((original_attributes_ & ~0x0F) | (colour & 0x0F)));
}

void Win32ConsoleOperations::RestoreColours() { ::SetConsoleTextAttribute(console_, original_attributes_); }

void Win32ConsoleOperations::ClearScreen() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(console_, &info)) return;
  // The whole buffer, as cls clears it, in the colours now in use.
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(console_, L' ', cells, COORD{0, 0}, &done);
  ::FillConsoleOutputAttribute(console_, info.wAttributes, cells, COORD{0, 0}, &done);
  // Moves the window to the top of the buffer at its old size: rows 100 to 124 become 0 to 24.
  const SMALL_RECT top{0, 0, static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left),
                       static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top)};
  ::SetConsoleWindowInfo(console_, TRUE, &top);
  ::SetConsoleCursorPosition(console_, COORD{0, 0});
}

// Columns count from 1 here but from 0 in the console, and one past the right edge stops at the
// last: 100 in an 80-wide buffer gives 79.
void Win32ConsoleOperations::MoveToColumn(int column) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(console_, &info)) return;
  const SHORT x = static_cast<SHORT>(std::min<int>(column - 1, info.dwSize.X - 1));
  ::SetConsoleCursorPosition(console_, COORD{x, info.dwCursorPosition.Y});
}

// The row counts from the top of the visible window, not of the buffer: row 5 with the window's
// top at 100 is buffer row 104.
void Win32ConsoleOperations::MoveTo(int column, int row) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(console_, &info)) return;
  const SHORT x = static_cast<SHORT>(std::min<int>(column - 1, info.dwSize.X - 1));
  const SHORT y = static_cast<SHORT>(std::min<int>(info.srWindow.Top + row - 1, info.dwSize.Y - 1));
  ::SetConsoleCursorPosition(console_, COORD{x, y});
}

// For a file or pipe this returns early, with no mode to restore and no sequence sink.
Win32StdoutSink::Win32StdoutSink() : output_(::GetStdHandle(STD_OUTPUT_HANDLE)) {
  DWORD mode = 0;
  if (!IsConsole(output_) || !::GetConsoleMode(output_, &mode)) return;
  const DWORD wanted = mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if (wanted == mode || ::SetConsoleMode(output_, wanted)) {
    saved_mode_ = mode;
    restore_mode_ = wanted != mode;
    if (ConsoleTakesSequences(output_)) return;
    // The probe failed, so the mode goes back now and the destructor has nothing left to restore.
    if (restore_mode_) ::SetConsoleMode(output_, mode);
    restore_mode_ = false;
  }
  console_ = std::make_unique<Win32ConsoleOperations>(output_);
  // Holds a reference to the operations object, which must therefore exist first.
  sequences_ = std::make_unique<ConsoleSequenceSink>(*console_);
}

Win32StdoutSink::~Win32StdoutSink() {
  if (restore_mode_) ::SetConsoleMode(output_, saved_mode_);
}

Status<Errno> Win32StdoutSink::Write(std::string_view bytes) {
  if (sequences_) return sequences_->Write(bytes);
  return WriteToStandardHandle(STD_OUTPUT_HANDLE, bytes);
}

bool StandardOutputIsTerminal() { return IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE)); }

bool StandardErrorIsStandardOutput() {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE || error == nullptr || error == INVALID_HANDLE_VALUE)
    return false;
  if (output == error) return true;
  // A process has one console.
  if (IsConsole(output) && IsConsole(error)) return true;
  // Two different handles are compared further only when both are disk files, so separate handles
  // to one pipe count as different.
  if (::GetFileType(output) != FILE_TYPE_DISK || ::GetFileType(error) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION output_file{};
  BY_HANDLE_FILE_INFORMATION error_file{};
  if (!::GetFileInformationByHandle(output, &output_file) || !::GetFileInformationByHandle(error, &error_file))
    return false;
  // Volume serial number and file index together identify a file, as device and inode do on POSIX.
  return output_file.dwVolumeSerialNumber == error_file.dwVolumeSerialNumber &&
         output_file.nFileIndexHigh == error_file.nFileIndexHigh &&
         output_file.nFileIndexLow == error_file.nFileIndexLow;
}

bool StandardErrorIsTerminal() { return IsConsole(::GetStdHandle(STD_ERROR_HANDLE)); }

void WriteErrorLine(const std::string& line) {
  // Standard error is the last place to report to; a failure there has
  // nowhere to go.
  (void)WriteToStandardHandle(STD_ERROR_HANDLE, line + "\n");
}

}  // namespace zundral
