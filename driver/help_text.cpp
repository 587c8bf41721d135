#include "driver/help_text.h"

namespace zundral {
namespace {

constexpr const char* kHelp[] = {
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
    "  --check             start no shell and write nothing: say for each present",
    "                      file whether DESCRIPT.ION is up to date, would change",
    "                      or would have its description added",
    "  --missing-only      show only missing files, unreadable listings and",
    "                      descriptions not recorded, and the summary",
    "  --json              JSON lines on standard output instead of the report",
    "  --dosbox-conf FILE  map the drives that no ZUNDRAL_DRIVE_<X> maps as the",
    "                      mounts in the [autoexec] section of this DOSBox",
    "                      configuration",
    "  --dosbox-dir DIR    the directory DOSBox runs in: relative mount",
    "                      directories start there",
    "  --drives            show the drive mapping in effect and exit",
    "  --no-clear          write the report below what is on the screen",
    "  -h, --help, /?      show this help and exit",
    "  --version           show the version and exit",
    "  --                  end of the options; the shell directory follows",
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
  for (const char* line : kHelp) console.WriteLine(line);
  if (!installed_shell_directory.empty()) {
    console.WriteLine();
    // The directory on a line of its own: the text keeps to 79 columns
    // however long the path.
    console.WriteLine("The 4DOS stand-in that came with zundral is in:");
    console.WriteLine("  " + installed_shell_directory);
  }
}

}  // namespace zundral
