#include "driver/help_text.h"

#include "driver/option_table.h"

namespace zundral {
namespace {

// Before the options.
constexpr const char* kHelpStart[] = {
    "zundral reports every file that a Telegard BBS lists as present or missing,",
    "and has the 4DOS shell record each present file's description in DESCRIPT.ION.",
    "",
    "Usage: zundral [OPTION]... SHELL_DIRECTORY",
    "Run it from the BBS's main directory (where STATUS.DAT is). SHELL_DIRECTORY",
    "holds the 4DOS shell: 4DOS.COM and a 4DOS*.EXE.",
    "",
    "  cd /srv/bbs/c/BBS && zundral /usr/libexec/zundral",
    "  zundral --dosbox-conf ~/.dosbox/dosbox.conf /usr/libexec/zundral",
    "",
    "Options:",
};

// After the options.
constexpr const char* kHelpEnd[] = {
    "",
    "Environment:",
    "  ZUNDRAL_DRIVE_<X>    the host directory of DOS drive X:, for example",
    "                       ZUNDRAL_DRIVE_C=/srv/bbs/c; wins over DOSBox mounts",
    "  ZUNDRAL_DOSBOX_CONF  the DOSBox configuration without --dosbox-conf",
    "  ZUNDRAL_DOSBOX_DIR   the DOSBox directory without --dosbox-dir",
    "  NO_COLOR             set and not empty: no colours on the terminal",
    "",
    "Exit codes:",
    "  0        complete run",
    "  1        stopped early (a fault in the command line or the DOSBox",
    "           configuration, no shell, no STATUS.DAT or UPLOADS.DAT), or the",
    "           report could not be written",
    "  2        complete run with failures: a listing not read whole or a",
    "           description not recorded",
    "  141      the report's reader went away",
    "  128 + N  stopped by signal N",
    "  255      interrupted with Ctrl-C, SIGINT or SIGQUIT",
};

}  // namespace

void WriteHelp(Console& console, const std::string& installed_shell_directory) {
  for (const char* line : kHelpStart) console.WriteLine(line);
  for (const std::string& line : OptionHelpLines()) console.WriteLine(line);
  for (const char* line : kHelpEnd) console.WriteLine(line);
  if (!installed_shell_directory.empty()) {
    console.WriteLine();
    // The directory on a line of its own: the text keeps to 79 columns
    // however long the path.
    console.WriteLine("The 4DOS stand-in that came with zundral is in:");
    console.Write("  ");
    console.WriteHostText(installed_shell_directory);
    console.WriteLine();
  }
}

}  // namespace zundral
