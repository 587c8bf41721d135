#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "descript_ion/descript_ion_hint.h"
#include "dos/dos_path.h"
#include "store/directory_store.h"

namespace zundral {

// Exit codes of the shell.
namespace shell_exit {
inline constexpr int kDone = 0;
inline constexpr int kBadCommandLine = 1;  // the command tail cannot be carried out
inline constexpr int kBadFileName = 2;     // a named file is missing or cannot be described
inline constexpr int kStoreFailed = 3;     // DESCRIPT.ION could not be read, written or deleted
}  // namespace shell_exit

// Carries out a command tail (see ParseCommandTail) and returns the exit
// code. Every name is checked before any DESCRIPT.ION is touched, so a bad
// name changes nothing. A problem is reported as one line through
// `report_error`, naming the problem and the file; with
// `quiet_folder_problems` (kQuietShellVariable set), a problem of the
// folder's DESCRIPT.ION (a refusal, a failed lock, read, write or delete)
// is left to the caller, who says it once for the folder: only the exit
// code tells it. `hint` (kDescriptIonHintVariable) spares reading the
// directory's DESCRIPT.ION for the request it names, when the file opened
// under the lock is the one it describes, unchanged.
int RunCommandTail(std::string_view tail, DosPathTranslator& translator, DirectoryStore& store,
                   const std::function<void(const std::string&)>& report_error, bool quiet_folder_problems = false,
                   std::optional<DescriptIonHint> hint = std::nullopt);

}  // namespace zundral
