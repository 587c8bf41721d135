#include "driver/command_line.h"

#include <gtest/gtest.h>

namespace zundral {
namespace {

using Action = CommandLine::Action;

struct ParseCase {
  const char* label;
  std::vector<std::string> args;
  Action action;
  std::optional<std::string> shell_directory = std::nullopt;
  std::string fault = "";
};

TEST(CommandLine, ActionsShellDirectoryAndFaults) {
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
    if (c.action != Action::kWrong && c.action != Action::kHelp) {
      EXPECT_EQ(line.options.shell_directory, c.shell_directory) << c.label;
    }
  }
}

TEST(CommandLine, ValuesInBothFormsAndFlagsAnywhere) {
  const CommandLine line =
      ParseCommandLine({"--dosbox-conf", "a b.conf", "C:\\4DOS", "--dosbox-dir=/srv/dos=box", "--no-clear"});
  ASSERT_EQ(line.action, Action::kRun);
  EXPECT_EQ(line.options.shell_directory, "C:\\4DOS");
  EXPECT_EQ(line.options.dosbox_conf, "a b.conf");
  EXPECT_EQ(line.options.dosbox_dir, "/srv/dos=box");
  EXPECT_TRUE(line.options.keep_screen);
  // A value that looks like an option is still the value.
  EXPECT_EQ(ParseCommandLine({"--dosbox-conf", "--no-clear", "X"}).options.dosbox_conf, "--no-clear");
  // A fault's lines for standard error.
  EXPECT_EQ(FaultLines(ParseCommandLine({"--bogus"})),
            (std::vector<std::string>{"zundral: unknown option '--bogus'", "Try 'zundral --help' for more."}));
}

}  // namespace
}  // namespace zundral
