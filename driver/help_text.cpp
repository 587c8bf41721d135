/*
 * Prints the help in three parts: fixed opening lines, the option lines built from the option
 * table, and fixed closing lines. Where the paths, drive rules or exit codes differ by platform,
 * _WIN32 picks the text at compile time, so a build holds one variant. The parts go to the given
 * Console in that order, followed by the shell's directory when there is one.
 */
#include "driver/help_text.h"

#include "driver/option_table.h"

namespace zundral {
namespace {

// Before the options; the examples are the host's own.
constexpr const char* kHelpStart[] = {
    "zundral reports every file that a Telegard BBS lists as present or missing,",
    "and has the 4DOS shell record each present file's description in DESCRIPT.ION.",
    "",
    "Usage: zundral [OPTION]... SHELL_DIRECTORY",
    "Run it from the BBS's main directory (where STATUS.DAT is). SHELL_DIRECTORY",
    "holds the 4DOS shell: 4DOS.COM and a 4DOS*.EXE.",
#ifdef _WIN32
    "A path with a drive letter that is a Windows folder holding the shell is",
    "that folder, whatever ZUNDRAL_DRIVE_<X> maps; otherwise the drive map applies.",
    "",
    "  cd /d C:\\BBS",
    "  C:\\ZUNDRAL\\zundral.exe C:\\ZUNDRAL",
    "  zundral --dosbox-conf C:\\DOSBox\\dosbox.conf C:\\ZUNDRAL",
#else
    "",
    "  cd /srv/bbs/c/BBS && zundral /usr/libexec/zundral",
    "  zundral --dosbox-conf ~/.dosbox/dosbox.conf /usr/libexec/zundral",
#endif
    "",
    "Options:",
};

// After the options.
constexpr const char* kHelpEnd[] = {
    "",
    "Environment:",
#ifdef _WIN32
    "  ZUNDRAL_DRIVE_<X>    the Windows folder of DOS drive X:, for example",
    "                       ZUNDRAL_DRIVE_C=D:\\Boards\\Telegard\\c; wins over DOSBox",
    "                       mounts; a letter with neither is the Windows drive",
#else
    "  ZUNDRAL_DRIVE_<X>    the host directory of DOS drive X:, for example",
    "                       ZUNDRAL_DRIVE_C=/srv/bbs/c; wins over DOSBox mounts",
#endif
    "  ZUNDRAL_DOSBOX_CONF  the DOSBox configuration without --dosbox-conf",
    "  ZUNDRAL_DOSBOX_DIR   the DOSBox directory without --dosbox-dir",
#ifdef _WIN32
    "  NO_COLOR             set and not empty: no colours in the console",
#else
    "  NO_COLOR             set and not empty: no colours on the terminal",
#endif
    "",
    "Exit codes:",
    "  0        complete run",
    "  1        stopped early (a fault in the command line or the DOSBox",
    "           configuration, no shell, no STATUS.DAT or UPLOADS.DAT), or the",
    "           report could not be written",
    "  2        complete run with failures: a listing not read whole, a",
    "           description not recorded, or files on a drive not mapped",
    "  141      the report's reader went away",
#ifdef _WIN32
    "  255      interrupted with Ctrl-C or Ctrl-Break",
#else
    "  128 + N  stopped by signal N",
    "  255      interrupted with Ctrl-C, SIGINT or SIGQUIT",
#endif
};

}  // namespace

// No write is checked here: EndRun asks the console for an output failure once the run is over,
// and that sets the exit code.
void WriteHelp(Console& console, const std::string& installed_shell_directory) {
  for (const char* line : kHelpStart) console.WriteLine(line);
  // These lines arrive already indented and wrapped, so they are written unchanged between the two
  // fixed parts.
  for (const std::string& line : OptionHelpLines()) console.WriteLine(line);
  for (const char* line : kHelpEnd) console.WriteLine(line);
  // An empty path drops the whole block, its leading blank line included, so the help then ends
  // with the exit codes.
  if (!installed_shell_directory.empty()) {
    console.WriteLine();
    // The directory on a line of its own: the text keeps to 79 columns
    // however long the path.
    console.WriteLine("The 4DOS stand-in that came with zundral is in:");
    // The path goes through WriteHostText, unlike the literals around it, so this line is built
    // from separate calls and the empty WriteLine is what ends it.
    console.Write("  ");
    console.WriteHostText(installed_shell_directory);
    console.WriteLine();
  }
}

}  // namespace zundral
