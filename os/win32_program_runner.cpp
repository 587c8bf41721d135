/*
 * Starts a Windows program, waits for it and reports how it ended. Run builds the two texts
 * CreateProcessW needs, a quoted command line and a sorted environment block, and then blocks
 * until the child is gone. CheckRunnable is a separate test that starts nothing: it compares the
 * machine type in the file's header with that of this process's own image. Run does not call it.
 */
#include "os/win32_program_runner.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "os/ascii_case.h"
#include "os/win32_error.h"
#include "os/win32_handle.h"
#include "os/win32_text.h"

namespace zundral {
namespace {

// The exit code of a process that Ctrl-C or Ctrl-Break ended.
constexpr DWORD kControlCExit = 0xC000013A;

// The search starts at 1 so that a leading "=" stays in the name: "=C:=C:\BBS" gives "=C:".
std::string_view EntryName(std::string_view entry) { return entry.substr(0, entry.find('=', 1)); }

// Compares names, not whole entries: "A=1" sorts before "A-B=2", although "-" comes before "=" in
// ASCII.
bool NameBefore(std::string_view a, std::string_view b) {
  return AsciiUpperCase(EntryName(a)) < AsciiUpperCase(EntryName(b));
}

// The machine field of a PE image's file header, or 0 when the bytes are
// no PE image.
WORD PeMachine(const uint8_t* image, size_t size) {
  // The four bytes read at 0x3C end at 0x40, so a smaller image has no complete offset.
  if (size < 0x40 || image[0] != 'M' || image[1] != 'Z') return 0;
  uint32_t pe_offset = 0;
  std::memcpy(&pe_offset, image + 0x3C, sizeof pe_offset);
  // Six bytes are needed from the offset on, four of signature and two of machine. The size is at
  // least 0x40 here, so the subtraction cannot wrap; with 4096 bytes the last offset accepted is
  // 4090.
  if (pe_offset > size - 6 || std::memcmp(image + pe_offset, "PE\0\0", 4) != 0) return 0;
  WORD machine = 0;
  std::memcpy(&machine, image + pe_offset + 4, sizeof machine);
  return machine;
}

}  // namespace

std::wstring EnvironmentBlockForCreateProcess(const EnvironmentBlock& environment) {
  std::vector<std::string_view> entries;
  // An empty entry would end the block early, and a NUL inside one would split it in two.
  for (const std::string& entry : environment)
    if (entry.find('\0') == std::string::npos && !entry.empty()) entries.push_back(entry);
  // Windows expects the block sorted by name regardless of case. Entries with equal names keep
  // their order.
  std::stable_sort(entries.begin(), entries.end(), NameBefore);
  std::wstring block;
  for (std::string_view entry : entries) {
    block += WideFromUtf8(entry);
    block += L'\0';
  }
  if (block.empty()) block += L'\0';  // an empty block still ends with two NULs
  block += L'\0';
  return block;
}

// The quotes keep blanks in the program's path from ending its name. The argument follows without
// added quoting, so the child sees it as given.
std::wstring CommandLineForCreateProcess(const std::string& host_program, const std::string& argument) {
  return L"\"" + WideFromUtf8(host_program) + L"\" " + WideFromTailBytes(argument);
}

Result<ProgramEnd, Errno> Win32ProgramRunner::Run(const std::string& host_program, const std::string& argument,
                                                  const EnvironmentBlock& environment) {
  const std::wstring program = WideFromUtf8(host_program);
  // Not const, because CreateProcessW may write into this buffer.
  std::wstring command_line = CommandLineForCreateProcess(host_program, argument);
  std::wstring block = EnvironmentBlockForCreateProcess(environment);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Standard handles are inherited by the child as they are this process's.
  if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                        block.data(), nullptr, &startup, &process))
    return LastWin32Error();
  // Both handles are owned from here on, so every return below closes them.
  UniqueHandle child(process.hProcess);
  UniqueHandle thread(process.hThread);
  if (::WaitForSingleObject(child.get(), INFINITE) != WAIT_OBJECT_0) return LastWin32Error();
  DWORD code = 0;
  if (!::GetExitCodeProcess(child.get(), &code)) return LastWin32Error();
  if (code == kControlCExit) return ProgramEnd::Signaled(SIGINT);
  // Codes above the range of int turn negative: 0xC0000005 becomes -1073741819.
  return ProgramEnd::Exited(static_cast<int>(code));
}

Status<Errno> Win32ProgramRunner::CheckRunnable(const std::string& host_program) {
  UniqueHandle file(::CreateFileW(WideFromUtf8(host_program).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const Errno error = ErrnoFromWin32(::GetLastError());
    // Only a missing file keeps its own error; any other failure to open, such as a sharing
    // conflict, reads as EACCES.
    return Fail(error.value == ENOENT ? error : Errno{EACCES});
  }
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return Fail(Errno{ENOEXEC});
  std::array<uint8_t, 4096> header{};
  DWORD got = 0;
  // A short file is no error here: PeMachine gets the count really read and returns 0 when the
  // header is incomplete.
  if (!::ReadFile(file.get(), header.data(), static_cast<DWORD>(header.size()), &got, nullptr)) return LastWin32Error();
  const WORD machine = PeMachine(header.data(), got);
  const auto* own = reinterpret_cast<const uint8_t*>(::GetModuleHandleW(nullptr));
  // Our own image is mapped whole; its headers are within the first page.
  const WORD own_machine = PeMachine(own, header.size());
  // If this process's own machine type cannot be read, any PE image passes.
  if (machine == 0 || (own_machine != 0 && machine != own_machine)) return Fail(Errno{ENOEXEC});
  return {};
}

}  // namespace zundral
