#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "os/environment.h"
#include "os/error_codes.h"
#include "os/host_path.h"
#include "os/result.h"

namespace zundral {

// Files a program keeps for itself between runs (--since-last-run's state
// file), written whole.
class StateFiles {
 public:
  virtual ~StateFiles() = default;
  // Makes `bytes` the whole content of the file at `path` in one step: a
  // temporary file beside it is written and flushed, then renamed over it,
  // so that a run killed at any moment leaves the old file or the new one.
  // The directories on the way are made when missing (for the user only).
  virtual Status<Errno> ReplaceWhole(const std::string& path, std::string_view bytes) = 0;
};

// The user's directory for this program's state: $XDG_STATE_HOME/zundral
// (an absolute one), else $HOME/.local/state/zundral; on Windows
// %LOCALAPPDATA%\zundral. Nothing when the environment names none.
std::optional<std::string> UserStateDirectory(const Environment& environment, HostPathRules rules = kHostPathRules);

// The name of the state file of the board whose main directory is
// `board_directory` (an absolute host path): its last component (letters,
// digits, '-' and '_' only) and a hash of the whole path, so that two
// boards never share one.
std::string StateFileNameOf(std::string_view board_directory);

}  // namespace zundral
