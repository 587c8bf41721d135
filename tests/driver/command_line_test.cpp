/*
 * Feeds argument lists to ParseCommandLine and checks the action, options and fault text that come
 * back, mostly from tables of cases. A parsed line is then passed on: FaultLines turns its fault
 * into lines for standard error, WithPathsFrom rewrites the paths in its options, and
 * ShowsProgress weighs it against which output streams are terminals. Each test builds its own
 * input, so they share no state and can run in any order.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

namespace zundral {
namespace {

using Action = CommandLine::Action;

struct ParseCase {
  const char* label;
  std::vector<std::string> args;
  Action action;
  // Left out, it means that no shell directory is expected, which the --drives rows with a
  // kRun-like check rely on. Rows with a fault must spell out std::nullopt, because the fields are
  // filled by position and fault comes after this one.
  std::optional<std::string> shell_directory = std::nullopt;
  // Compared for every row, so the empty default is itself a check: with "--bogus" before "-h" the
  // action must be kHelp and no fault text may remain.
  std::string fault = "";
};

TEST(CommandLine, ActionsShellDirectoryAndFaults) {
  // Two rules explain most rows. A request for help beats a fault wherever it stands, but after
  // "--" each word is a plain argument. So in {"--", "A", "--"} the first "--" ends the options,
  // "A" becomes the shell directory, and the second "--" is one argument too many.
  const ParseCase cases[] = {
      {"nothing", {}, Action::kRun},
      {"the shell directory", {"C:\\4DOS"}, Action::kRun, "C:\\4DOS"},
      {"options after the shell directory", {"C:\\4DOS", "--no-clear"}, Action::kRun, "C:\\4DOS"},
      {"help after the shell directory", {"C:\\4DOS", "--help"}, Action::kHelp},
      {"-h wins over a fault before it", {"--bogus", "-h"}, Action::kHelp},
      {"/? wins over a second argument", {"A", "B", "/?"}, Action::kHelp},
      {"after --, /? is the shell directory", {"--", "/?"}, Action::kRun, "/?"},
      {"after --, an option's name is the shell directory", {"--", "--help"}, Action::kRun, "--help"},
      {"-- twice: the second is an argument",
       {"--", "A", "--"},
       Action::kWrong,
       std::nullopt,
       "unexpected argument '--'"},
      {"a second argument", {"C:\\4DOS", "X"}, Action::kWrong, std::nullopt, "unexpected argument 'X'"},
      {"an unknown option", {"C:\\4DOS", "--bogus"}, Action::kWrong, std::nullopt, "unknown option '--bogus'"},
      {"a lone dash is no shell directory", {"-"}, Action::kWrong, std::nullopt, "unknown option '-'"},
      {"a flag given a value",
       {"--no-clear=yes"},
       Action::kWrong,
       std::nullopt,
       "unknown option '--no-clear=yes'; did you mean '--no-clear'?"},
      {"a misspelt option is named with the nearest",
       {"--chek", "C:\\4DOS"},
       Action::kWrong,
       std::nullopt,
       "unknown option '--chek'; did you mean '--check'?"},
      {"the help's names take no value",
       {"--help=x"},
       Action::kWrong,
       std::nullopt,
       "unknown option '--help=x'; did you mean '--help'?"},
      {"-- takes no value", {"--=x"}, Action::kWrong, std::nullopt, "unknown option '--=x'"},
      {"--dosbox-conf without its file",
       {"C:\\4DOS", "--dosbox-conf"},
       Action::kWrong,
       std::nullopt,
       "--dosbox-conf needs a DOSBox configuration file"},
      {"--dosbox-conf= empty",
       {"--dosbox-conf=", "C:\\4DOS"},
       Action::kWrong,
       std::nullopt,
       "--dosbox-conf needs a DOSBox configuration file"},
      {"--dosbox-dir without its directory",
       {"--dosbox-dir"},
       Action::kWrong,
       std::nullopt,
       "--dosbox-dir needs a directory"},
      {"--version", {"--version", "C:\\4DOS"}, Action::kVersion, "C:\\4DOS"},
      {"--drives needs no shell directory", {"--drives"}, Action::kListDrives},
      {"--version wins over --drives", {"--drives", "--version"}, Action::kVersion},
  };
  for (const ParseCase& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action) << c.label;
    EXPECT_EQ(line.fault, c.fault) << c.label;
    // Help and fault rows leave the shell directory open: "C:\\4DOS --help" names one, and the
    // test doesn't say whether it is kept.
    if (c.action != Action::kWrong && c.action != Action::kHelp) {
      EXPECT_EQ(line.options.shell_directory, c.shell_directory) << c.label;
    }
  }
}

// cmd.exe habits: "-?" asks for the help everywhere; with Windows paths
// "/" and letters is a switch, never the shell directory.
TEST(CommandLine, WindowsSwitchesAreNamedOrAnswered) {
  struct SwitchCase {
    std::vector<std::string> args;
    Action action;
    std::string fault = "";
  };
  // Letter case doesn't matter for the help switch, as /h and /HELP show. A slash before the name
  // of another option does not select it: /check is a fault that merely suggests --check, and /zz,
  // with nothing near it, gets no suggestion.
  const SwitchCase cases[] = {
      {{"-?"}, Action::kHelp},
      {{"/h"}, Action::kHelp},
      {{"C:\\ZUNDRAL", "/HELP"}, Action::kHelp},
      {{"/V"}, Action::kVersion},
      {{"/check", "C:\\ZUNDRAL"}, Action::kWrong, "unknown option '/check'; did you mean '--check'?"},
      {{"/Drives"}, Action::kWrong, "unknown option '/Drives'; did you mean '--drives'?"},
      {{"/zz"}, Action::kWrong, "unknown option '/zz'"},
      {{"/ZUNDRAL/4DOS"}, Action::kRun},  // a path, not a switch
  };
  for (const SwitchCase& c : cases) {
    const CommandLine line = ParseCommandLine(c.args, HostPathRules::kWindows);
    // These rows have no label, so the first argument names the failing one; a row with empty args
    // would read past the end here.
    EXPECT_EQ(line.action, c.action) << c.args[0];
    EXPECT_EQ(line.fault, c.fault) << c.args[0];
  }
  // On Linux "/check" is a directory like any other.
  EXPECT_EQ(ParseCommandLine({"/check"}, HostPathRules::kPosix).options.shell_directory, "/check");
  EXPECT_EQ(ParseCommandLine({"-?"}, HostPathRules::kPosix).action, Action::kHelp);
}

TEST(CommandLine, ValuesInBothFormsAndFlagsAnywhere) {
  // Both ways to give a value are mixed with a flag and the shell directory. Only the first "="
  // separates name from value, so "--dosbox-dir=/srv/dos=box" yields "/srv/dos=box".
  const CommandLine line =
      ParseCommandLine({"--dosbox-conf", "a b.conf", "C:\\4DOS", "--dosbox-dir=/srv/dos=box", "--no-clear"});
  ASSERT_EQ(line.action, Action::kRun);
  EXPECT_EQ(line.options.shell_directory, "C:\\4DOS");
  EXPECT_EQ(line.options.dosbox_conf, "a b.conf");
  EXPECT_EQ(line.options.dosbox_dir, "/srv/dos=box");
  // The option and the field are worded as opposites: --no-clear sets keep_screen to true.
  EXPECT_TRUE(line.options.keep_screen);
  // A value that looks like an option is still the value.
  EXPECT_EQ(ParseCommandLine({"--dosbox-conf", "--no-clear", "X"}).options.dosbox_conf, "--no-clear");
  // A fault's lines for standard error.
  EXPECT_EQ(FaultLines(ParseCommandLine({"--bogus"})),
            (std::vector<std::string>{"zundral: unknown option '--bogus'", "Try 'zundral --help' for more."}));
}

// -C DIR: the relative paths of the line are joined to where the run was
// started; absolute ones, DOS drive paths and root paths are kept.
TEST(CommandLine, RelativePathsAreTakenFromTheStartWithDirectory) {
  const CommandLine line =
      ParseCommandLine({"-C", "/srv/bbs", "--dosbox-conf=conf/d.conf", "--dosbox-dir", "../dos", "4DOS\\"});
  ASSERT_EQ(line.action, Action::kRun);
  EXPECT_EQ(line.options.directory, "/srv/bbs");
  // The base is the directory where the run was started, not the one given with -C, so the result
  // is under /home/sysop and not under /srv/bbs.
  const RunOptions from = WithPathsFrom(line.options, "/home/sysop", HostPathRules::kPosix);
  EXPECT_EQ(from.shell_directory, "/home/sysop/4DOS\\");
  EXPECT_EQ(from.dosbox_conf, "/home/sysop/conf/d.conf");
  // The join is textual: ".." stays in the path and is not resolved.
  EXPECT_EQ(from.dosbox_dir, "/home/sysop/../dos");
  EXPECT_EQ(from.directory, "/srv/bbs");
  // "c:4DOS" has no root but does name a drive, so it counts as a path to keep. Each spelling must
  // survive under both hosts' rules: a DOS path on Linux, and a path with "/" on Windows.
  for (const char* kept : {"C:\\4DOS", "c:4DOS", "\\4DOS", "/usr/libexec/zundral"}) {
    RunOptions options;
    options.shell_directory = kept;
    options.dosbox_conf = kept;
    EXPECT_EQ(WithPathsFrom(options, "/home/sysop", HostPathRules::kPosix).shell_directory, kept);
    EXPECT_EQ(WithPathsFrom(options, "C:\\Users\\sysop", HostPathRules::kWindows).dosbox_conf, kept);
  }
  RunOptions windows;
  windows.dosbox_conf = "dosbox.conf";
  // The separator follows the path rules: a backslash here, a slash in the kPosix results above.
  EXPECT_EQ(WithPathsFrom(windows, "C:\\Users\\sysop", HostPathRules::kWindows).dosbox_conf,
            "C:\\Users\\sysop\\dosbox.conf");
  // The fault repeats the spelling that was typed, so -C and --directory give different texts for
  // the same option.
  EXPECT_EQ(FaultLines(ParseCommandLine({"-C"}))[0], "zundral: -C needs a directory");
  EXPECT_EQ(FaultLines(ParseCommandLine({"--directory"}))[0], "zundral: --directory needs a directory");
}

// The progress line: a run only, not --quiet, standard error a terminal,
// and the report's lines not on the screen.
TEST(CommandLine, ShowsProgressOnlyWhenTheReportsLinesAreNotOnTheScreen) {
  // The --json row and the first --missing-only row differ from the first row only in that option,
  // yet the progress line appears: with either one, a terminal on standard output no longer rules
  // it out.
  const struct {
    std::vector<std::string> args;
    bool stdout_terminal, stderr_terminal, shown;
  } cases[] = {
      {{"C:\\4DOS"}, true, true, false},  // the lines are on the screen
      {{"C:\\4DOS"}, false, true, true},  // standard output redirected
      {{"--json", "C:\\4DOS"}, true, true, true},
      {{"--missing-only", "C:\\4DOS"}, true, true, true},
      {{"--missing-only", "C:\\4DOS"}, true, false, false},  // standard error is no terminal
      {{"-q", "C:\\4DOS"}, false, true, false},
      {{"--quiet", "--json", "C:\\4DOS"}, true, true, false},
      {{"--drives"}, false, true, false},
      {{"--version"}, false, true, false},
  };
  // Both terminal flags go into the message because several rows begin with the same argument.
  for (const auto& c : cases)
    EXPECT_EQ(ShowsProgress(ParseCommandLine(c.args), c.stdout_terminal, c.stderr_terminal), c.shown)
        << c.args[0] << " " << c.stdout_terminal << c.stderr_terminal;
}

}  // namespace
}  // namespace zundral
