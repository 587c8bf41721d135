#pragma once

// The one table of the command line's options: the parser reads options
// through it and the help lists them from it, so no option exists without
// its help line.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_settings.h"

namespace zundral {

// The settings that the options give a run.
struct RunOptions {
  std::optional<std::string> shell_directory;           // the one argument, as given
  std::optional<std::string> dosbox_conf;               // --dosbox-conf FILE
  std::optional<std::string> dosbox_dir;                // --dosbox-dir DIR
  bool keep_screen = false;                             // --no-clear
  bool check = false;                                   // --check: no shell, nothing written
  bool missing_only = false;                            // --missing-only: only the problems
  bool changed_only = false;                            // --changed-only: the shell only where DESCRIPT.ION changes
  bool keep_existing = false;                           // --keep-existing: a line DESCRIPT.ION holds stays
  bool convert_to_cp437 = false;                        // --convert-to-cp437
  bool respell_names = false;                           // --respell-names
  ReportFormat report_format = ReportFormat::kConsole;  // --json: JSON lines
  bool full_descriptions = false;                       // --full-descriptions: up to 60 characters
  std::optional<std::string> directory;                 // -C, --directory DIR: run as if started there
  bool quiet = false;                                   // -q, --quiet: no progress line
  bool since_last_run = false;                          // --since-last-run: only what changed since the last run
  std::optional<std::string> state_file;                // --state FILE: where --since-last-run keeps the result
  std::vector<std::string> exclude_areas;               // --exclude-area NAME|NUMBER, as given
  std::vector<std::string> exclude_drives;              // --exclude-drive X, as given
  bool fail_on_missing = false;                         // --fail-on-missing: missing files end with exit 2
  bool remove_stale = false;                            // --remove-stale: DESCRIPT.ION lines of files gone go
  bool options_given = false;                           // some option was given: not the DOS program's own run
};

// What the options on a line ask for, before the action is decided.
struct GivenOptions {
  RunOptions options;
  bool version = false;      // --version
  bool list_drives = false;  // --drives
};

struct Option {
  enum class Kind {
    kFlag,          // takes no value
    kValue,         // takes a value: the next argument or after "="
    kHelp,          // asks for the help, anywhere before "--"
    kEndOfOptions,  // "--"
  };
  Kind kind;
  std::array<std::string_view, 4> names;  // as typed; unused ones empty
  std::string_view value_name;            // kValue: as the help shows it
  // What the help says, wrapped to its width: lines separated by '\n'.
  std::string_view help;
  void (*set)(GivenOptions& given, std::string value) = nullptr;  // kFlag, kValue
  // kValue: the fault when no value is given, after the name as typed
  // ("-C needs a directory").
  std::string_view missing_value = {};

  bool Named(std::string_view name) const;
};

// Every option, in the help's order.
std::span<const Option> OptionTable();

// The option named `name` ("--check", "/?"), or null.
const Option* FindOption(std::string_view name);

// The known option nearest to an unknown `name`: one at most two edits
// away, or else the one `name` begins (at least "--" and two letters of
// it); none when nothing is that close.
std::optional<std::string_view> NearestOptionName(std::string_view name);

// The help's lines for the options: each option's names and value at
// column 3, what it does at column 23.
std::vector<std::string> OptionHelpLines();

}  // namespace zundral
