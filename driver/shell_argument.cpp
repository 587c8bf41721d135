#include "driver/shell_argument.h"

#include <algorithm>
#include <cerrno>

#include "command_tail/command_tail.h"
#include "dos/dos_path.h"
#include "driver/shell_word.h"
#include "os/host_path.h"
#include "os/errno_text.h"

namespace zundral {

std::string TakeQuotePitfall(std::optional<std::string>& argument, HostPathRules rules) {
  if (rules != HostPathRules::kWindows || !argument || argument->size() < 2 || argument->back() != '"') return {};
  const std::string given = *argument;
  argument->pop_back();
  return "zundral: the shell directory " + given + " ends in a quote, as \"" + *argument +
         "\\\" reaches a program (\\\" is a quote within the argument): taken as " + *argument;
}

std::optional<std::string> GivenShellArgument(const std::optional<std::string>& argument) {
  if (!argument) return std::nullopt;
  const bool blank =
      std::all_of(argument->begin(), argument->end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
  if (blank) return std::nullopt;
  return argument;
}

namespace {

// True when the shell's command tail hands `directory` back whole as its
// /L: value: that value ends at a blank followed by "/".
bool TailCarriesShellDirectory(const std::string& directory) {
  const Result<ShellCommand, std::string> parsed =
      ParseCommandTail(BuildDescribeCommandTail(directory, "C:\\FILE", "d"));
  return parsed.ok() && parsed->shell_directory == directory;
}

std::string UncarriedShellDirectoryMessage(const std::string& directory) {
  const bool slash_after_blank =
      directory.find(" /") != std::string::npos || directory.find("\t/") != std::string::npos;
  if (slash_after_blank)
    return "4DOS cannot be given the shell directory " + directory + ": a blank followed by \"/\" ends its /L: switch";
  return "4DOS cannot be given the shell directory " + directory + " on its command line";
}

// The hint for a shell directory without the shell's files.
std::string MissingShellHint(const std::string& directory, bool has_program, bool has_exe,
                             const std::string& installed_shell_directory) {
  std::string missing;
  if (!has_program) missing = "4DOS.COM";
  if (!has_exe) missing += missing.empty() ? "4DOS*.EXE" : " and no 4DOS*.EXE";
  std::string hint = "zundral: no " + missing + " in " + directory;
  if (!installed_shell_directory.empty())
    hint += "; the stand-in that came with zundral is in " + installed_shell_directory;
  return hint;
}

// The shell's files as found in one place: through the drive map, or in
// a Windows folder.
struct ShellFiles {
  Result<std::string, DosError> program;
  bool has_exe;
  std::optional<std::string> folder;  // the host folder looked in, when it exists

  bool Complete() const { return program.ok() && has_exe; }
};

// `folder` is looked up only for `find_folder`.
ShellFiles LookForShell(DosFiles& files, const std::string& directory, bool find_folder) {
  ShellFiles found{files.HostPath(ShellProgramPath(directory)), files.FileExists(directory + "\\4DOS*.EXE"),
                   std::nullopt};
  if (!find_folder) return found;
  if (Result<std::string, DosError> folder = files.HostPath(directory); folder.ok()) found.folder = folder.value();
  return found;
}

// On Windows a drive-letter path names a Windows folder before the board's
// drive of that letter: the shell kept beside zundral.exe (C:\ZUNDRAL) is
// found there even while ZUNDRAL_DRIVE_C maps C: into the board.
std::optional<ShellFiles> LookInWindowsFolder(DosFiles& files, const std::string& directory, HostPathStyle host_paths) {
  if (host_paths != HostPathStyle::kWindows || !HasDriveLetter(directory)) return std::nullopt;
  DosPathTranslator windows_drives(files.HostFiles(), DriveMap{}, nullptr, HostPathStyle::kWindows);
  DosFiles in_windows_drives(windows_drives, files.HostFiles());
  return LookForShell(in_windows_drives, directory, true);
}

bool IsRelativeFolder(const std::string& directory) {
  return !directory.empty() && directory.front() != '\\' && directory.front() != '/' && !HasDriveLetter(directory);
}

// `directory` joined to the host's current directory, when the shell's
// files are there.
std::optional<std::string> FolderFromCurrentDirectory(DosFiles& files, const std::string& directory) {
  const Result<std::string, Errno> here = files.HostFiles().CurrentDirectory();
  if (!here.ok()) return std::nullopt;
  const std::string folder =
      LexicallyNormalHostPath(JoinHostPath(here.value(), directory, HostPathRules::kWindows), HostPathRules::kWindows);
  if (!HasDriveLetter(folder)) return std::nullopt;
  HostFileSystem& fs = files.HostFiles();
  if (fs.Stat(JoinHostPath(folder, "4DOS.COM", HostPathRules::kWindows)) != EntryKind::kFile) return std::nullopt;
  return folder;
}

// True when `folder` (a host path) is `directory`, both existing.
bool SameFolder(HostFileSystem& fs, const std::optional<std::string>& folder, const std::string& directory) {
  if (!folder || directory.empty()) return false;
  const Result<std::string, Errno> a = fs.CanonicalPath(*folder);
  const Result<std::string, Errno> b = fs.CanonicalPath(directory);
  return a.ok() && b.ok() && a.value() == b.value();
}

std::string NotRunnableReason(Errno error) {
  switch (error.value) {
    case ENOEXEC:
      return "not a program for this system";
    case EACCES:
      return "not executable";
    default:
      return ErrnoText(error);
  }
}

}  // namespace

Result<ShellLocation, RunStop> CheckShellArgument(RunReport& report, DosFiles& files, ProgramRunner& runner,
                                                  const std::optional<std::string>& given,
                                                  const std::string& installed_shell_directory,
                                                  HostPathStyle host_paths, bool options_given) {
  std::optional<std::string> argument = GivenShellArgument(given);
  if (!argument) {
    // The stand-in's directory as the host's shell takes it.
    const std::string example = installed_shell_directory.empty() ? "" : ShellWord(installed_shell_directory);
    report.CannotStart({StartUpProblem::Kind::kNoShellDirectory, {}, example, options_given});
    return Fail(RunStop::Planned("no shell directory given"));
  }
  std::string directory = *argument;
  if (directory.back() == '\\') directory.pop_back();
  // Checked once here rather than failing for every described file.
  if (!TailCarriesShellDirectory(directory)) {
    const std::string message = UncarriedShellDirectoryMessage(directory);
    report.CannotStart({StartUpProblem::Kind::kCannotGoOn, message});
    return Fail(RunStop::Planned(message));
  }
  // On Windows a relative directory ("..\Tools\ZUNDRAL") is taken from
  // the host's current directory first, as cmd.exe's own commands take it,
  // before the board's current drive.
  if (host_paths == HostPathStyle::kWindows && IsRelativeFolder(directory)) {
    if (std::optional<std::string> from_here = FolderFromCurrentDirectory(files, directory)) directory = *from_here;
  }
  std::optional<ShellFiles> windows_folder = LookInWindowsFolder(files, directory, host_paths);
  const bool in_windows_folder = windows_folder && windows_folder->Complete();
  const ShellFiles shell =
      in_windows_folder ? *windows_folder : LookForShell(files, directory, !installed_shell_directory.empty());
  // The hint never points back to a folder just found wanting.
  const std::string other_shell_directory =
      SameFolder(files.HostFiles(), shell.folder, installed_shell_directory) ||
              (windows_folder && SameFolder(files.HostFiles(), windows_folder->folder, installed_shell_directory))
          ? ""
          : installed_shell_directory;
  if (!shell.Complete()) {
    // The directory as the user typed it: host text, not code page 437.
    const std::string message = "4DOS not present in path: ";
    report.CannotStart({StartUpProblem::Kind::kCannotGoOn, message, directory});
    // A directory part that is no directory: the argument names a file.
    const bool is_file =
        !shell.program.ok() && shell.program.error() == DosError::kPathNotFound && files.HostPath(directory).ok();
    return Fail(RunStop::Planned(
        message,
        is_file ? "zundral: " + *argument + " is a file; give the directory that holds 4DOS.COM"
                : MissingShellHint(directory, shell.program.ok(), shell.has_exe, other_shell_directory),
        directory));
  }
  const std::string& host_program = shell.program.value();
  // Checked once here rather than failing for every described file.
  const Status<Errno> runnable = runner.CheckRunnable(host_program);
  if (runnable.ok()) return ShellLocation{directory, host_program};
  const std::string message =
      "4DOS.COM in " + directory + " cannot be run here (" + NotRunnableReason(runnable.error()) + ")";
  report.CannotStart({StartUpProblem::Kind::kShellNotRunnable, message, other_shell_directory});
  if (other_shell_directory.empty()) return Fail(RunStop::Planned(message));
  return Fail(RunStop::Planned(message + "; Use the 4DOS stand-in in ", {}, other_shell_directory));
}

}  // namespace zundral
