#pragma once

// The host's implementations of the seams, under one set of names, for the
// programs' main(): Windows (win32_*) or POSIX (posix_*). Each host also
// declares StandardOutputIsTerminal(), StandardErrorIsTerminal(),
// StandardErrorIsStandardOutput(), ChangeCurrentDirectory(),
// FindInstalledShellDirectory() and WriteErrorLine().

#include <string>
#include <vector>

#ifdef _WIN32
#include "os/win32_console.h"
#include "os/win32_host_file_system.h"
#include "os/win32_process.h"
#include "os/win32_program_runner.h"
#include "os/win32_state_files.h"
#include "os/win32_stop_signals.h"
#include "os/win32_text.h"
#else
#include "os/posix_host_file_system.h"
#include "os/posix_process.h"
#include "os/posix_program_runner.h"
#include "os/posix_signals.h"
#include "os/host_path.h"
#include "os/posix_state_files.h"
#endif

namespace zundral {

#ifdef _WIN32
using HostFileSystemOfThisHost = Win32HostFileSystem;
using EnvironmentOfThisHost = Win32Environment;
using ProgramRunnerOfThisHost = Win32ProgramRunner;
using StopSignalsOfThisHost = Win32StopSignals;
using StateFilesOfThisHost = Win32StateFiles;
using StdoutSinkOfThisHost = Win32StdoutSink;
using StderrSinkOfThisHost = Win32StderrSink;
// Host paths begin with a drive letter ("C:\") or "\\", and a DOS drive
// letter that nothing maps is the host's drive of that letter.
inline constexpr bool kHostHasDriveLetters = true;
// The program's arguments as UTF-8, from the wide command line (argv holds
// them in the ANSI code page, which may lose characters).
inline std::vector<std::string> CommandLineArguments(int, char**) { return ProgramArguments(); }
// The ANSI code page, whose characters DOS programs using the ANSI file
// functions give a DOS name's bytes.
inline AnsiCodePageCharacters AnsiCodePageOfThisHost() { return AnsiCodePageOfThisProcess(); }
#else
using HostFileSystemOfThisHost = PosixHostFileSystem;
using EnvironmentOfThisHost = PosixEnvironment;
using ProgramRunnerOfThisHost = PosixProgramRunner;
using StopSignalsOfThisHost = PosixStopSignals;
using StateFilesOfThisHost = PosixStateFiles;
using StdoutSinkOfThisHost = StdoutSink;
using StderrSinkOfThisHost = StderrSink;
// Host paths begin with "/"; every DOS drive is mapped or has no files.
inline constexpr bool kHostHasDriveLetters = false;
inline std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}
inline AnsiCodePageCharacters AnsiCodePageOfThisHost() { return {}; }
#endif

}  // namespace zundral
