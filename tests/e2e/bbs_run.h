#pragma once

// A BBS tree on a temporary drive C: and a run of build/zundral on it, from
// the main directory C:\BBS, with the recording shell installed in C:\4DOS.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tools/bbs_tree.h"
#include "tests/support/temp_directory.h"

namespace zundral::test {

inline constexpr const char* kShellDir = "C:\\4DOS";
inline constexpr const char* kDataDir = "C:\\BBS\\GFILES\\";

// Listing entries whose file is on disk, or not.
inline tools::TreeEntry Present(tools::CountedString name, tools::CountedString description) {
  return {{std::move(name), std::move(description)}, true, ""};
}
inline tools::TreeEntry Absent(tools::CountedString name, tools::CountedString description) {
  return {{std::move(name), std::move(description)}, false, ""};
}

struct RunSettings {
  std::vector<std::string> args = {kShellDir};
  std::vector<std::string> env;  // NAME=VALUE, replacing a preset of that name
  std::filesystem::path cwd;     // where the run starts; empty: the main directory
  bool stdout_is_terminal = false;
  std::filesystem::path stdout_file;  // standard output on this file instead
  bool stdout_closed = false;
  bool stderr_on_stdout = false;      // `2>&1`
  unsigned long file_size_limit = 0;  // bytes; 0: none set
  std::function<void(pid_t, const std::string&)> while_running;
};

class BbsRun {
 public:
  BbsRun();

  // Preset: drive C: mapped, STATUS.DAT in C:\BBS naming C:\BBS\GFILES,
  // an empty UPLOADS.DAT, the recording shell as C:\4DOS\4DOS.COM.
  tools::BbsTree tree;

  // A scratch directory beside the drive, for scripts and such.
  const std::filesystem::path& scratch() const { return temp_.path(); }
  std::filesystem::path drive_c() const { return temp_.path() / "c"; }
  std::filesystem::path log_path() const { return temp_.path() / "shell.log"; }
  // Writes the tree (once; Run does it when it has not been done).
  const tools::TreeLocations& LayOut();
  // Runs build/zundral; the shell log starts empty.
  ChildResult Run(const RunSettings& settings = {});
  // Everything the shell appended: one command line and "\n" per start.
  std::string Log() const;

 private:
  TempDirectory temp_;
  std::optional<tools::TreeLocations> where_;
};

// The command line the shell in `shell_directory` gets for one present file.
std::string Describe(const std::string& dos_file, const std::string& description,
                     const std::string& shell_directory = kShellDir);
// The log the recording shell writes for these command lines.
std::string LogOf(const std::vector<std::string>& commands);

// A shell script that stands in for the shell: written into `dir`, made
// executable, its path returned.
std::filesystem::path WriteScript(const std::filesystem::path& dir, const std::string& name, const std::string& body);

}  // namespace zundral::test
