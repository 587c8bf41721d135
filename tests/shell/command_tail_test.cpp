/*
 * Checks the splitting of a shell command tail. ParseCommandTail turns one string into switch
 * values and pairs of name and description, or into a single error text; JoinArguments makes such
 * a string out of argv. One parameterized test runs the whole table and decides by the case's
 * error text which half of the expectations to compare.
 */
#include "shell/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zundral {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// An empty error marks a tail that must parse, so a case for a bad tail needs a nonempty one; its
// other expectations are then not compared.
struct TailCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* label;
  std::string tail;
  // For a tail that parses:
  std::string shell_directory;
  // The value as typed: "/s:n" gives "n", not "N", although the switch itself is matched in any
  // case.
  std::string swap_setting;
  Pairs describes;
  // For one that does not: the error text.
  std::string error;
};

class TailTable : public ::testing::TestWithParam<TailCase> {};

// A failed parse must give exactly the expected text, since callers print it; the parsed command
// is not looked at then.
TEST_P(TailTable, ParsesOrNamesTheProblem) {
  const TailCase& c = GetParam();
  CommandTailParse parse = ParseCommandTail(c.tail);
  if (!c.error.empty()) {
    EXPECT_FALSE(parse.ok);
    EXPECT_EQ(parse.error, c.error);
    return;
  }
  // ASSERT rather than EXPECT: after a failed parse the comparisons below would only add noise to
  // the error shown here.
  ASSERT_TRUE(parse.ok) << parse.error;
  EXPECT_EQ(parse.command.shell_directory, c.shell_directory);
  EXPECT_EQ(parse.command.swap_setting, c.swap_setting);
  Pairs got;
  // Copied into plain pairs so that one comparison covers the number, the order and both strings
  // of the requests.
  for (const DescribeRequest& request : parse.command.describes) got.emplace_back(request.name, request.description);
  EXPECT_EQ(got, c.describes);
}

// An unquoted name runs up to the next double quote, less the blanks before it, so /srv/my
// files/F.ZIP "x" is one name. An empty description is a valid value, while an empty name is an
// error. Blanks inside the quotes are kept: "x y " keeps its last one.
INSTANTIATE_TEST_SUITE_P(
    CommandTail, TailTable,
    ::testing::Values(
        TailCase{"as_the_program_passes_it", "/L:C:\\4DOS /S:N /C DESCRIBE C:\\DL\\FILE.ZIP \"Some text\"",
                 "C:\\4DOS", "N", {{"C:\\DL\\FILE.ZIP", "Some text"}}, ""},
        TailCase{"empty_description", "/L:C:\\4DOS /S:N /C DESCRIBE C:\\DL\\FILE.ZIP \"\"", "C:\\4DOS", "N",
                 {{"C:\\DL\\FILE.ZIP", ""}}, ""},
        TailCase{"empty_shell_directory", "/L: /S:N /C DESCRIBE \\F \"x\"", "", "N", {{"\\F", "x"}}, ""},
        TailCase{"drive_only_shell_directory", "/L:C: /S:N /C DESCRIBE F \"x\"", "C:", "N", {{"F", "x"}}, ""},
        TailCase{"shell_directory_with_blanks", "/L:/opt/my dos /S:N /C DESCRIBE F \"x\"", "/opt/my dos", "N",
                 {{"F", "x"}}, ""},
        TailCase{"switches_and_command_in_any_case", "/l:D /s:n /c describe F \"x\"", "D", "n", {{"F", "x"}}, ""},
        TailCase{"no_switch_before_c", "/C DESCRIBE F \"x\"", "", "", {{"F", "x"}}, ""},
        TailCase{"blanks_and_tabs_between_parts", "  /C\t DESCRIBE\tF   \"x y \"  ", "", "",
                 {{"F", "x y "}}, ""},
        TailCase{"several_pairs", "/C DESCRIBE A \"one\" \"B C\" \"two\" D \"\"", "", "",
                 {{"A", "one"}, {"B C", "two"}, {"D", ""}}, ""},
        TailCase{"unquoted_name_with_blanks", "/C DESCRIBE /srv/my files/F.ZIP \"x\"", "", "",
                 {{"/srv/my files/F.ZIP", "x"}}, ""},
        TailCase{"description_without_closing_quote_runs_to_the_end", "/C DESCRIBE F \"cut off desc ", "", "",
                 {{"F", "cut off desc "}}, ""},
        TailCase{"description_keeps_its_bytes", "/C DESCRIBE F \"caf\x82 \xb0 /X\"", "", "",
                 {{"F", "caf\x82 \xb0 /X"}}, ""},
        TailCase{"empty_tail", "", "", "", {}, "no /C command given"},
        TailCase{"no_c", "/L:C:\\4DOS /S:N", "", "", {}, "no /C command given"},
        TailCase{"command_without_c", "/S:N DESCRIBE F \"x\"", "", "", {}, "no /C command before DESCRIBE"},
        // A blank not followed by a "/" belongs to the /L: value.
        TailCase{"l_value_runs_to_the_next_switch", "/L:C:\\4DOS DESCRIBE F \"x\"", "", "", {},
                 "no /C command given"},
        TailCase{"unknown_switch", "/L:C:\\4DOS /X /C DESCRIBE F \"x\"", "", "", {}, "unknown switch /X"},
        TailCase{"glued_c", "/CDESCRIBE F \"x\"", "", "", {}, "unknown switch /CDESCRIBE"},
        TailCase{"nothing_after_c", "/C  ", "", "", {}, "no command after /C"},
        TailCase{"unknown_command", "/C DIR F \"x\"", "", "", {}, "unknown command DIR"},
        TailCase{"describe_alone", "/C DESCRIBE ", "", "", {}, "DESCRIBE: no file name and description given"},
        TailCase{"no_description", "/C DESCRIBE F", "", "", {}, "DESCRIBE: no description in double quotes for F"},
        TailCase{"second_pair_without_description", "/C DESCRIBE F \"x\" G", "", "", {},
                 "DESCRIBE: no description in double quotes for G"},
        TailCase{"quoted_name_not_closed", "/C DESCRIBE \"F x", "", "", {},
                 "DESCRIBE: no closing double quote after the name \"F x"},
        TailCase{"description_without_name", "/C DESCRIBE \"\" \"x\"", "", "", {},
                 "DESCRIBE: a description without a file name"}),
    [](const ::testing::TestParamInfo<TailCase>& info) { return std::string(info.param.label); });

// The program name in argv[0] is left out, so a count of 1 gives an empty tail. Blanks and quotes
// inside an argument stay as they are.
TEST(CommandTail, ArgumentsAreJoinedWithOneBlank) {
  const char* argv[] = {"4DOS.COM", "/L:C:\\4DOS", "/S:N", "/C", "DESCRIBE", "F", "\"two  words\""};
  EXPECT_EQ(JoinArguments(7, argv), "/L:C:\\4DOS /S:N /C DESCRIBE F \"two  words\"");
  EXPECT_EQ(JoinArguments(1, argv), "");
}

}  // namespace
}  // namespace zundral
