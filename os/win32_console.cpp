#include "os/win32_console.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "os/win32_error.h"
#include "os/win32_text.h"

namespace zundral {
namespace {

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

Status<Errno> WriteToConsole(HANDLE console, std::string_view bytes) {
  const std::wstring text = WideFromUtf8(bytes);
  // Written in parts: some consoles refuse one very large write.
  constexpr size_t kPart = 8192;
  for (size_t start = 0; start < text.size();) {
    size_t count = std::min(kPart, text.size() - start);
    // A surrogate pair stays in one part.
    if (start + count < text.size() && IS_HIGH_SURROGATE(text[start + count - 1])) --count;
    DWORD written = 0;
    if (!::WriteConsoleW(console, text.data() + start, static_cast<DWORD>(count), &written, nullptr)) return LastWin32Error();
    if (written == 0) return Fail(Errno{EIO});
    start += written;
  }
  return {};
}

Status<Errno> WriteToFile(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD ask = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), ask, &written, nullptr)) return LastWin32Error();
    bytes.remove_prefix(written);
  }
  return {};
}

DWORD g_saved_output_mode = 0;

void RestoreOutputMode() { ::SetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), g_saved_output_mode); }

}  // namespace

Status<Errno> WriteToStandardHandle(DWORD which, std::string_view bytes) {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return Fail(Errno{EBADF});
  return IsConsole(handle) ? WriteToConsole(handle, bytes) : WriteToFile(handle, bytes);
}

Status<Errno> Win32StdoutSink::Write(std::string_view bytes) { return WriteToStandardHandle(STD_OUTPUT_HANDLE, bytes); }

bool StandardOutputIsTerminal() {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (output == nullptr || output == INVALID_HANDLE_VALUE || !::GetConsoleMode(output, &mode)) return false;
  const DWORD wanted = mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if (wanted == mode) return true;
  if (!::SetConsoleMode(output, wanted)) return false;
  g_saved_output_mode = mode;
  std::atexit(RestoreOutputMode);
  return true;
}

void WriteErrorLine(const std::string& line) {
  // Standard error is the last place to report to; a failure there has
  // nowhere to go.
  (void)WriteToStandardHandle(STD_ERROR_HANDLE, line + "\n");
}

}  // namespace zundral
