/*
 * Reads what this process was started with (environment, command line, program location) and can
 * change its current directory. CommandTailStart finds where the arguments begin;
 * CommandTailOfThisProcess keeps everything from there in one piece, while ProgramArguments has
 * SplitCommandTail part it. WithVariables only builds a block for a child and leaves this
 * process's environment alone. FindInstalledShellDirectory asks Win32HostFileSystem, so its answer
 * is in canonical form.
 */
#include "os/win32_process.h"

#include <windows.h>

#include <cwchar>

#include "os/ascii_case.h"
#include "os/win32_error.h"
#include "os/win32_host_file_system.h"
#include "os/win32_text.h"

namespace zundral {
namespace {

// The name of an environment entry "NAME=value"; a leading "=" belongs to
// the name ("=C:=C:\BBS").
std::string_view EntryName(std::string_view entry) { return entry.substr(0, entry.find('=', 1)); }

}  // namespace

std::optional<std::string> Win32Environment::Get(const std::string& name) const {
  const std::wstring wide_name = WideFromUtf8(name);
  std::wstring value(256, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    // Zero means either unset or set to nothing, and only the last error parts the two. It is
    // cleared before each call because a stale ERROR_ENVVAR_NOT_FOUND would make an empty variable
    // look unset.
    if (length == 0) {
      if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // A value of 300 characters first returns 301, with the NUL, and then 300. The loop also
    // covers a variable that grows between the calls.
    if (length < value.size()) {
      value.resize(length);
      return Utf8FromWide(value);
    }
    value.resize(length);  // the size asked for, with the closing NUL
  }
}

EnvironmentBlock Win32Environment::WithVariables(const std::map<std::string, std::string>& variables) const {
  EnvironmentBlock block;
  if (wchar_t* strings = ::GetEnvironmentStringsW()) {
    // The strings lie end to end, each closed by a NUL, and an empty one ends the list.
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
      const std::string text = Utf8FromWide(entry);
      const std::string_view name = EntryName(text);
      bool replaced = false;
      // An inherited entry gives way to a new one whatever its letter case: with PATH in
      // variables, "Path=C:\A" is left out, so the name does not appear twice.
      for (const auto& [variable, value] : variables) replaced = replaced || SameIgnoringAsciiCase(name, variable);
      if (!replaced) block.push_back(text);
    }
    ::FreeEnvironmentStringsW(strings);
  }
  // Added at the end, out of order; EnvironmentBlockForCreateProcess sorts the entries later.
  for (const auto& [name, value] : variables) block.push_back(name + "=" + value);
  return block;
}

// For "C:\A B.EXE" in double quotes, a blank and X, the result is 13, the place of X. A name whose
// quote never closes takes the whole line. The result never exceeds the line's length, so callers
// can pass it to substr.
size_t CommandTailStart(std::wstring_view command_line) {
  size_t at = 0;
  if (!command_line.empty() && command_line[0] == L'"') {
    const size_t closing = command_line.find(L'"', 1);
    at = closing == std::wstring_view::npos ? command_line.size() : closing + 1;
  } else {
    while (at < command_line.size() && command_line[at] != L' ' && command_line[at] != L'\t') ++at;
  }
  while (at < command_line.size() && (command_line[at] == L' ' || command_line[at] == L'\t')) ++at;
  return at;
}

std::string CommandTailOfThisProcess() {
  const std::wstring_view command_line = ::GetCommandLineW();
  return TailBytesFromWide(command_line.substr(CommandTailStart(command_line)));
}

std::vector<std::wstring> SplitCommandTail(std::wstring_view tail) {
  std::vector<std::wstring> arguments;
  std::wstring argument;
  bool in_argument = false;
  int quotes = 0;  // 1 inside double quotes, else 0
  // Counts the backslashes just copied to the argument. Only a double quote gives them a special
  // meaning; before anything else they stay as they are.
  size_t backslashes = 0;
  for (size_t at = 0; at < tail.size();) {
    const wchar_t c = tail[at];
    if ((c == L' ' || c == L'\t') && quotes == 0) {
      // The flag, not the text, tells whether there is an argument: a pair of quotes alone yields
      // an empty one, while a run of blanks yields none.
      if (in_argument) arguments.push_back(std::move(argument));
      argument.clear();
      in_argument = false;
      backslashes = 0;
      ++at;
      continue;
    }
    in_argument = true;
    if (c == L'\\') {
      argument.push_back(c);
      ++backslashes;
      ++at;
      continue;
    }
    if (c != L'"') {
      argument.push_back(c);
      backslashes = 0;
      ++at;
      continue;
    }
    // 2n backslashes and a quote: n backslashes, and the quote opens or
    // closes; 2n+1 backslashes and a quote: n backslashes and the quote.
    argument.resize(argument.size() - backslashes / 2);
    // With three backslashes, one was removed above and the last of the two left becomes the
    // quote, giving \" in the argument.
    if (backslashes % 2 == 0) {
      ++quotes;
    } else {
      argument.back() = L'"';
    }
    backslashes = 0;
    ++at;
    // Quotes that follow: the third in a row (counting an opening one) is
    // a quote of the argument's own, and the run then stands outside.
    for (; at < tail.size() && tail[at] == L'"'; ++at) {
      // In "a""b" the quote after a counts 2 and the next one 3, so the argument is a"b and b
      // already stands outside the quotes.
      if (++quotes == 3) {
        argument.push_back(L'"');
        quotes = 0;
      }
    }
    if (quotes == 2) quotes = 0;
  }
  // The end of the tail also ends an argument whose quote was never closed.
  if (in_argument) arguments.push_back(std::move(argument));
  return arguments;
}

std::vector<std::string> ProgramArguments() {
  const std::wstring_view command_line = ::GetCommandLineW();
  std::vector<std::string> arguments;
  for (const std::wstring& argument : SplitCommandTail(command_line.substr(CommandTailStart(command_line))))
    arguments.push_back(Utf8FromWide(argument));
  return arguments;
}

std::string FindInstalledShellDirectory() {
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (length == 0) return "";
    if (length < program.size()) {
      program.resize(length);
      break;
    }
    // A path cut short returns just the buffer's size, not the size needed, so the buffer is
    // doubled until the path fits.
    program.resize(program.size() * 2);
  }
  const std::string own = Utf8FromWide(program);
  // Keeps the last separator, so that a file name can be appended directly.
  const std::string directory = own.substr(0, own.size() - LastPathComponent(own).size());
  Win32HostFileSystem file_system;
  if (file_system.Stat(directory + "4DOS.COM") != EntryKind::kFile) return "";
  Result<std::string, Errno> found = file_system.CanonicalPath(directory);
  return found.ok() ? std::move(found).value() : "";
}

// This holds for the whole process, and Win32ProgramRunner's children start in the same directory.
Status<Errno> ChangeCurrentDirectory(const std::string& path) {
  if (!::SetCurrentDirectoryW(WideFromUtf8(path).c_str())) return LastWin32Error();
  return {};
}

}  // namespace zundral
