#pragma once

#include <string>
#include <vector>

#include "os/environment.h"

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

// The command tail this process was started with: GetCommandLineW without
// the program's name (as Windows quotes it: up to the closing double quote
// when it begins with one, else up to the first blank or tab) and the
// blanks and tabs after it, as bytes (see TailBytesFromWide).
std::string CommandTailOfThisProcess();

// This program's arguments after its name, as UTF-8, split as the C
// runtime of Windows splits the command line (CommandLineToArgvW).
std::vector<std::string> ProgramArguments();

}  // namespace zundral
