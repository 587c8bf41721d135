#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "os/environment.h"
#include "os/error_codes.h"
#include "os/result.h"

namespace zundral {

// The process environment through GetEnvironmentVariableW and
// GetEnvironmentStringsW, as UTF-8. Names are matched regardless of ASCII
// letter case, as Windows matches them.
class Win32Environment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) const override;
  // Entries whose name begins with "=" (the per-drive current directories
  // that cmd.exe keeps) are passed on as they are.
  EnvironmentBlock WithVariables(const std::map<std::string, std::string>& variables) const override;
};

// The directory of the shell stand-in that came with this program: the
// program's own directory, where the Windows package puts 4DOS.COM beside
// zundral.exe; empty when it holds no 4DOS.COM.
std::string FindInstalledShellDirectory();

// Where the command tail begins in a command line: after the program's
// name (as Windows quotes it: up to the closing double quote when it begins
// with one, else up to the first blank or tab) and the blanks and tabs
// after it.
size_t CommandTailStart(std::wstring_view command_line);

// The command tail this process was started with (GetCommandLineW from
// CommandTailStart), as bytes (see TailBytesFromWide).
std::string CommandTailOfThisProcess();

// A command tail split into arguments as CommandLineToArgvW splits what
// follows the program's name: blanks and tabs outside double quotes part
// them; 2n backslashes before a double quote stand for n, and the quote
// opens or closes a quoted part; 2n+1 stand for n and a quote of the
// argument's own; a third double quote in a row is one of its own. Done
// here so that no program needs SHELL32.DLL, whose loading costs each
// start about 40 ms under Wine.
std::vector<std::wstring> SplitCommandTail(std::wstring_view tail);

// This program's arguments after its name, as UTF-8 (SplitCommandTail).
std::vector<std::string> ProgramArguments();

// Makes `path` (UTF-8) the current directory.
Status<Errno> ChangeCurrentDirectory(const std::string& path);

}  // namespace zundral
