/*
 * Lays out a board on a temporary drive, starts the program on it as a child process and reads
 * back what the shell logged. Tests change the public tree first, since the first layout fixes
 * what is on disk. Each run then clears the log, so the log read afterwards covers that run alone.
 */
#include "bbs_run.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "command_tail/command_tail.h"

namespace zundral::test {

namespace fs = std::filesystem;

BbsRun::BbsRun() {
  tree.drives = {{'C', drive_c()}};
  tree.main_dir = "C:\\BBS";
  tree.gfilepath = "C:\\BBS\\GFILES";
  tree.shell = tools::ShellFiles{kShellDir, fs::path(ZUNDRAL_RECORDING_SHELL)};
}

const tools::TreeLocations& BbsRun::LayOut() {
  // Later calls return the stored locations, so changes made to the tree after the first call are
  // not written here.
  if (!where_) where_ = tools::LayOutTree(tree);
  return *where_;
}

ChildResult BbsRun::Run(const RunSettings& settings) {
  const tools::TreeLocations& where = LayOut();
  std::error_code ignored;
  // On a first run there is no log to remove, hence the ignored error.
  fs::remove(log_path(), ignored);

  ChildOptions options;
  options.program = ZUNDRAL_PROGRAM;
  options.args = settings.args;
  options.cwd = settings.cwd.empty() ? where.main_dir : settings.cwd;
  options.env = BaseEnvironment();
  // A terminal type that would give colours, so that plain mode must come
  // from standard output not being a terminal.
  options.env.push_back("TERM=xterm");
  options.env.push_back("ZUNDRAL_DRIVE_C=" + drive_c().string());
  options.env.push_back("ZUNDRAL_SHELL_LOG=" + log_path().string());
  // A setting of the case replaces the preset of the same name.
  for (const std::string& setting : settings.env) {
    // The name keeps its '=', so "TERM=dumb" drops "TERM=xterm" but would spare "TERMINFO=x". Each
    // setting needs an '=': without one, npos + 1 wraps to 0 and the empty name matches every
    // preset.
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(options.env, [&](const std::string& preset) { return preset.starts_with(name); });
    options.env.push_back(setting);
  }
  options.stdout_is_terminal = settings.stdout_is_terminal;
  options.stdout_file = settings.stdout_file;
  options.stdout_closed = settings.stdout_closed;
  options.stderr_on_stdout = settings.stderr_on_stdout;
  options.file_size_limit = settings.file_size_limit;
  options.while_running = settings.while_running;
  return RunChild(options);
}

std::string BbsRun::Log() const {
  // With no log file the result is an empty string, which tests read as no shell started.
  std::ifstream in(log_path(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Describe(const std::string& dos_file, const std::string& description, const std::string& shell_directory) {
  return BuildDescribeCommandTail(shell_directory, dos_file, description);
}

std::string LogOf(const std::vector<std::string>& commands) {
  std::string log;
  for (const std::string& command : commands) log += command + "\n";
  return log;
}

fs::path WriteScript(const fs::path& dir, const std::string& name, const std::string& body) {
  const fs::path path = dir / name;
  // The temporary stream closes at the end of this statement, so the script is complete before it
  // can be executed.
  std::ofstream(path, std::ios::binary) << body;
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

}  // namespace zundral::test
