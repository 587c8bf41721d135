/*
 * Checks both directions of the shell's command tail: BuildDescribeCommandTail writes one, and
 * ParseCommandTail reads one into a ShellCommand or an error text. TailTable gives the parser
 * literal tails, well formed and not. RoundTripTable builds a tail and parses it again, so that
 * writer and parser cannot drift apart; CommandTailCanCarry says beforehand which paths may make
 * that trip. Single tests cover joining arguments, the program's path and long tails.
 */
#include "command_tail/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zundral {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct TailCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in its table.
  const char* label;
  std::string tail;
  // For a tail that parses:
  std::string shell_directory;
  std::string swap_setting;
  Pairs describes;
  // For one that does not: the error text.
  std::string error;
};

class TailTable : public ::testing::TestWithParam<TailCase> {};

TEST_P(TailTable, ParsesOrNamesTheProblem) {
  const TailCase& c = GetParam();
  const Result<ShellCommand, std::string> parse = ParseCommandTail(c.tail);
  // A set error text decides which half of the row counts: the text is compared, and the fields of
  // a parsed tail are not looked at.
  if (!c.error.empty()) {
    EXPECT_FALSE(parse.ok());
    EXPECT_EQ(parse.error(), c.error);
    return;
  }
  ASSERT_TRUE(parse.ok()) << parse.error();
  EXPECT_EQ(parse->shell_directory, c.shell_directory);
  EXPECT_EQ(parse->swap_setting, c.swap_setting);
  // Pairs can be compared and printed by gtest as they are, so number, order and content of the
  // requests are checked in one step.
  Pairs got;
  for (const DescribeRequest& request : parse->describes) got.emplace_back(request.name, request.description);
  EXPECT_EQ(got, c.describes);
}

// A /L: value ends only at a blank followed by a slash, so "/opt/my dos" stays whole, and "C:\4DOS
// DESCRIBE F" swallows the command. An unquoted name likewise runs up to the quote that opens its
// description, blanks included, while a quoted name needs its closing quote. A description may
// lack its closing quote and then runs to the end, trailing blanks included. A fault in a later
// pair fails the whole tail: after F "x", a G without a description leaves no request at all.
INSTANTIATE_TEST_SUITE_P(
    CommandTail, TailTable,
    ::testing::Values(
        TailCase{"as_the_program_passes_it",
                 "/L:C:\\4DOS /S:N /C DESCRIBE C:\\DL\\FILE.ZIP \"Some text\"",
                 "C:\\4DOS",
                 "N",
                 {{"C:\\DL\\FILE.ZIP", "Some text"}},
                 ""},
        TailCase{"empty_description",
                 "/L:C:\\4DOS /S:N /C DESCRIBE C:\\DL\\FILE.ZIP \"\"",
                 "C:\\4DOS",
                 "N",
                 {{"C:\\DL\\FILE.ZIP", ""}},
                 ""},
        TailCase{"empty_shell_directory", "/L: /S:N /C DESCRIBE \\F \"x\"", "", "N", {{"\\F", "x"}}, ""},
        TailCase{"drive_only_shell_directory", "/L:C: /S:N /C DESCRIBE F \"x\"", "C:", "N", {{"F", "x"}}, ""},
        TailCase{"shell_directory_with_blanks",
                 "/L:/opt/my dos /S:N /C DESCRIBE F \"x\"",
                 "/opt/my dos",
                 "N",
                 {{"F", "x"}},
                 ""},
        TailCase{"switches_and_command_in_any_case", "/l:D /s:n /c describe F \"x\"", "D", "n", {{"F", "x"}}, ""},
        TailCase{"no_switch_before_c", "/C DESCRIBE F \"x\"", "", "", {{"F", "x"}}, ""},
        TailCase{"blanks_and_tabs_between_parts", "  /C\t DESCRIBE\tF   \"x y \"  ", "", "", {{"F", "x y "}}, ""},
        TailCase{"several_pairs",
                 "/C DESCRIBE A \"one\" \"B C\" \"two\" D \"\"",
                 "",
                 "",
                 {{"A", "one"}, {"B C", "two"}, {"D", ""}},
                 ""},
        TailCase{"unquoted_name_with_blanks",
                 "/C DESCRIBE /srv/my files/F.ZIP \"x\"",
                 "",
                 "",
                 {{"/srv/my files/F.ZIP", "x"}},
                 ""},
        TailCase{"description_without_closing_quote_runs_to_the_end",
                 "/C DESCRIBE F \"cut off desc ",
                 "",
                 "",
                 {{"F", "cut off desc "}},
                 ""},
        TailCase{
            "description_keeps_its_bytes", "/C DESCRIBE F \"caf\x82 \xb0 /X\"", "", "", {{"F", "caf\x82 \xb0 /X"}}, ""},
        TailCase{"empty_tail", "", "", "", {}, "no /C command given"},
        TailCase{"no_c", "/L:C:\\4DOS /S:N", "", "", {}, "no /C command given"},
        TailCase{"command_without_c", "/S:N DESCRIBE F \"x\"", "", "", {}, "no /C command before DESCRIBE"},
        // A blank not followed by a "/" belongs to the /L: value.
        TailCase{"l_value_runs_to_the_next_switch", "/L:C:\\4DOS DESCRIBE F \"x\"", "", "", {}, "no /C command given"},
        TailCase{"unknown_switch", "/L:C:\\4DOS /X /C DESCRIBE F \"x\"", "", "", {}, "unknown switch /X"},
        TailCase{"glued_c", "/CDESCRIBE F \"x\"", "", "", {}, "unknown switch /CDESCRIBE"},
        TailCase{"nothing_after_c", "/C  ", "", "", {}, "no command after /C"},
        TailCase{"unknown_command", "/C DIR F \"x\"", "", "", {}, "unknown command DIR"},
        TailCase{"describe_alone", "/C DESCRIBE ", "", "", {}, "DESCRIBE: no file name and description given"},
        TailCase{"no_description", "/C DESCRIBE F", "", "", {}, "DESCRIBE: no description in double quotes for F"},
        TailCase{"second_pair_without_description",
                 "/C DESCRIBE F \"x\" G",
                 "",
                 "",
                 {},
                 "DESCRIBE: no description in double quotes for G"},
        TailCase{"quoted_name_not_closed",
                 "/C DESCRIBE \"F x",
                 "",
                 "",
                 {},
                 "DESCRIBE: no closing double quote after the name \"F x"},
        TailCase{"description_without_name",
                 "/C DESCRIBE \"\" \"x\"",
                 "",
                 "",
                 {},
                 "DESCRIBE: a description without a file name"}),
    [](const ::testing::TestParamInfo<TailCase>& info) { return std::string(info.param.label); });

TEST(CommandTail, ArgumentsAreJoinedWithOneBlank) {
  const char* argv[] = {"4DOS.COM", "/L:C:\\4DOS", "/S:N", "/C", "DESCRIBE", "F", "\"two  words\""};
  // The program name in argv[0] is left out, and the two blanks inside the last argument stay.
  // With the program name alone, the tail is empty.
  EXPECT_EQ(JoinArguments(7, argv), "/L:C:\\4DOS /S:N /C DESCRIBE F \"two  words\"");
  EXPECT_EQ(JoinArguments(1, argv), "");
}

// Moved from the main program's description command: the program path and
// the tail are built piece by piece, with nothing cut.
TEST(CommandTail, ProgramAndTailAreBuiltPieceByPiece) {
  const struct {
    std::string shell_directory, file_path, description, program, tail;
  } cases[] = {
      {"C:\\4DOS", "C:\\DL\\FILE.ZIP", "Some text", "C:\\4DOS\\4DOS.COM",
       "/L:C:\\4DOS /S:N /C DESCRIBE C:\\DL\\FILE.ZIP \"Some text\""},
      {"C:\\4DOS", "C:\\DL\\FILE.ZIP", "", "C:\\4DOS\\4DOS.COM", "/L:C:\\4DOS /S:N /C DESCRIBE C:\\DL\\FILE.ZIP \"\""},
      {"C:", "\\A", "x", "C:\\4DOS.COM", "/L:C: /S:N /C DESCRIBE \\A \"x\""},
      {"", "\\A", "x", "\\4DOS.COM", "/L: /S:N /C DESCRIBE \\A \"x\""},
  };
  for (const auto& c : cases) {
    // The backslash is put in even after a drive alone or an empty directory: "C:" gives
    // C:\4DOS.COM and "" gives \4DOS.COM.
    EXPECT_EQ(ShellProgramPath(c.shell_directory), c.program);
    const std::string tail = BuildDescribeCommandTail(c.shell_directory, c.file_path, c.description);
    EXPECT_EQ(tail, c.tail);
    // The 24 are the characters around the three values: 3 for "/L:", 18 for " /S:N /C DESCRIBE "
    // with its outer blanks, 2 for the blank and opening quote, 1 for the closing quote. The first
    // row gives 24 + 7 + 14 + 9 = 54.
    EXPECT_EQ(tail.size(), 24 + c.shell_directory.size() + c.file_path.size() + c.description.size());
  }
}

TEST(CommandTail, LongTailsAreNotCut) {
  const std::string directory(200, 'D'), path = "C:\\" + std::string(37, 'P') + "\\ABCDEFGH.ZIP", description(40, 'd');
  const std::string tail = BuildDescribeCommandTail(directory, path, description);
  // The path is 41 characters up to its last backslash and 12 for the name, so the tail has 317,
  // more than a real DOS command tail can hold.
  EXPECT_EQ(tail.size(), 24 + 200 + 41 + 12 + 40u);
  // The last 42 characters are the 40 of the description and its two quotes, so the end of the
  // tail is whole too.
  EXPECT_EQ(tail.substr(tail.size() - 42), "\"" + description + "\"");
}

// What the tail can carry, and that everything it can carry comes back from
// the parser as it went in.
struct RoundTripCase {
  const char* label;
  std::string shell_directory;
  std::string download_path;
  std::string file_name;
  std::string description;
  // The answer expected from CommandTailCanCarry. Where it is false, no tail is built from the
  // row.
  bool carried;
};

class RoundTripTable : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTable, WhatCanBeCarriedIsParsedBackAsBuilt) {
  const RoundTripCase& c = GetParam();
  // Only the download path and the file name are judged; the shell directory and the description
  // are not among the arguments. The check is fatal because the rest of the test depends on the
  // answer.
  ASSERT_EQ(CommandTailCanCarry(c.download_path, c.file_name), c.carried);
  if (!c.carried) return;
  const std::string path = c.download_path + c.file_name;
  const std::string tail = BuildDescribeCommandTail(c.shell_directory, path, c.description);
  const Result<ShellCommand, std::string> parse = ParseCommandTail(tail);
  ASSERT_TRUE(parse.ok()) << tail << " -> " << parse.error();
  EXPECT_EQ(parse->shell_directory, c.shell_directory) << tail;
  // The builder has no parameter for the swap setting; it writes /S:N into the tail itself.
  EXPECT_EQ(parse->swap_setting, "N");
  ASSERT_EQ(parse->describes.size(), 1u) << tail;
  EXPECT_EQ(parse->describes[0].name, path) << tail;
  EXPECT_EQ(parse->describes[0].description, c.description) << tail;
}

// Refused are a double quote, a control byte such as a tab, a blank at either end of the joined
// path, and a path with nothing in it. The name stands unquoted in the tail, so a quote inside it
// would be taken for the start of the description, and outer blanks would pass for separators.
// Blanks inside, slashes and bytes from 0x80 up come back unchanged, and an empty download path is
// accepted as long as the file name is not empty.
INSTANTIATE_TEST_SUITE_P(
    CommandTail, RoundTripTable,
    ::testing::Values(RoundTripCase{"plain", "C:\\4DOS", "C:\\DL\\", "FILE.ZIP", "Some text", true},
                      RoundTripCase{"empty_description", "C:\\4DOS", "C:\\DL\\", "FILE.ZIP", "", true},
                      RoundTripCase{"empty_shell_directory", "", "\\", "A", "x", true},
                      RoundTripCase{"shell_directory_with_blanks", "C:\\MY DOS\\4DOS", "C:\\DL\\", "A", "x", true},
                      RoundTripCase{"blanks_in_the_path", "C:\\4DOS", "C:\\MY  FILES\\", "A.ZIP", "x", true},
                      RoundTripCase{"empty_download_path", "C:\\4DOS", "", "FILE.ZIP", "x", true},
                      RoundTripCase{"description_of_blanks_tabs_and_backslashes", "C:\\4DOS", "C:\\DL\\", "A",
                                    "  two\t tabs\t\\ and \\\\ ", true},
                      RoundTripCase{"description_like_a_switch_or_a_second_pair", "C:\\4DOS", "C:\\DL\\", "A",
                                    "/C DESCRIBE B ", true},
                      RoundTripCase{"high_bytes_everywhere", "C:\\\x8e\xb0", "C:\\\x82T\xe9\\", "\x80\xff.ZIP",
                                    "caf\x82 \xb0\xdb\xff", true},
                      RoundTripCase{"slashes_in_the_path", "C:\\4DOS", "/srv/bbs /dl/", "A", "x", true},
                      RoundTripCase{"quote_in_the_name", "C:\\4DOS", "C:\\DL\\", "A\"B", "x", false},
                      RoundTripCase{"quote_in_the_path", "C:\\4DOS", "C:\\D\"L\\", "A", "x", false},
                      RoundTripCase{"tab_in_the_name", "C:\\4DOS", "C:\\DL\\", "A\tB", "x", false},
                      RoundTripCase{"control_byte_in_the_path", "C:\\4DOS", "C:\\D\x1bL\\", "A", "x", false},
                      RoundTripCase{"line_end_in_the_name", "C:\\4DOS", "C:\\DL\\", "A\r\n", "x", false},
                      RoundTripCase{"path_beginning_with_a_blank", "C:\\4DOS", " C:\\DL\\", "A", "x", false},
                      RoundTripCase{"name_ending_with_a_blank", "C:\\4DOS", "C:\\DL\\", "A ", "x", false},
                      RoundTripCase{"nothing_at_all", "C:\\4DOS", "", "", "x", false}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zundral
