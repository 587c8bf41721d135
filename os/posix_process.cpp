/*
 * Connects the program to its own process: environment, standard output and error, current
 * directory and the place of the installed shell. Both sinks and the error line go through
 * WriteAll straight to the descriptor, with no stdio buffer in between, so bytes leave in the
 * order of the calls.
 */
#include "os/posix_process.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "os/posix_host_file_system.h"
#include "os/posix_write.h"

extern char** environ;

namespace zundral {

std::optional<std::string> PosixEnvironment::Get(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The given variables win over inherited ones: entries with the same name are left out first, then
// the map is appended. With PATH=/bin and A=1 inherited and A=2 given, the block is PATH=/bin,
// A=2.
EnvironmentBlock PosixEnvironment::WithVariables(const std::map<std::string, std::string>& variables) const {
  EnvironmentBlock block;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string name(text.substr(0, text.find('=')));
    if (!variables.contains(name)) block.emplace_back(text);
  }
  for (const auto& [name, value] : variables) block.push_back(name + "=" + value);
  return block;
}

Status<Errno> StdoutSink::Write(std::string_view bytes) { return WriteAll(STDOUT_FILENO, bytes); }

bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool StandardErrorIsStandardOutput() {
  struct stat output {};
  struct stat error {};
  // A closed descriptor makes fstat fail, and the two then count as different.
  if (::fstat(STDOUT_FILENO, &output) != 0 || ::fstat(STDERR_FILENO, &error) != 0) return false;
  return output.st_dev == error.st_dev && output.st_ino == error.st_ino;
}

Status<Errno> StderrSink::Write(std::string_view bytes) { return WriteAll(STDERR_FILENO, bytes); }

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

Status<Errno> ChangeCurrentDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) return Fail(Errno{errno});
  return {};
}

std::string FindInstalledShellDirectory() {
  char program[PATH_MAX];
  // readlink writes no terminating NUL, so the returned length marks the end of the path.
  const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
  if (length <= 0) return "";
  const std::string own(program, static_cast<size_t>(length));
  const std::string directory = own.substr(0, own.rfind('/'));
  // For /opt/bin/prog this tries /opt/bin/../libexec/zundral, then /opt/bin/4dos; CanonicalPath
  // later removes the ".." and any links.
  for (const std::string& candidate : {directory + "/../libexec/zundral", directory + "/4dos"}) {
    if (::access((candidate + "/4DOS.COM").c_str(), X_OK) != 0) continue;
    Result<std::string, Errno> found = PosixHostFileSystem().CanonicalPath(candidate);
    if (found.ok()) return std::move(found).value();
  }
  return "";
}

void WriteErrorLine(const std::string& line) {
  // Standard error is the last place to report to; a failure there has
  // nowhere to go.
  (void)WriteAll(STDERR_FILENO, line + "\n");
}

}  // namespace zundral
