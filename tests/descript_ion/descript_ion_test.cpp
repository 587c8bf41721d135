/*
 * Checks how a descript.ion file is read and changed: a text file whose lines hold a file name, a
 * separator, a description and, behind Ctrl-D, other information. UpdateDescriptIon, which gives
 * the whole new content, is the measure for the quick planner, the classification and the grouping
 * of names; an index read again is measured against one read afresh. Contents are passed as
 * strings and a directory as callbacks. The tables compare exact bytes, so line ends, byte order
 * marks and the Ctrl-Z end mark all count.
 */
#include "descript_ion/descript_ion.h"
#include "descript_ion/descript_ion_index.h"
#include "descript_ion/descript_ion_name.h"
#include "os/ascii_case.h"
#include "tests/support/descript_ion_whole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <random>
#include <string>
#include <vector>

namespace zundral {
namespace {

using namespace std::string_literals;

// One row of the update table: the content before, the name and description to write, and the
// exact content after. A missing file is given as empty content.
struct UpdateCase {
  // It becomes part of the test's name, so it may hold only letters, digits and underscores and
  // must differ from the other rows' labels.
  const char* label;
  std::string old_content;
  std::string name;
  std::string description;
  std::string expected;
  // True where no described file is left, even if blank lines, a mark or an end mark remain. The
  // expected content is compared in that case too.
  bool delete_file = false;
};

// The file after the update; also checks that a second identical update
// changes nothing.
class UpdateTable : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(UpdateTable, GivesTheExpectedBytesAndIsIdempotent) {
  const UpdateCase& c = GetParam();
  std::optional<DescriptIonUpdate> once = UpdateDescriptIon(c.old_content, c.name, c.description);
  ASSERT_TRUE(once.has_value());
  EXPECT_EQ(once->content, c.expected);
  EXPECT_EQ(once->delete_file, c.delete_file);
  // The first result is the second input, even where the file was to be deleted: what is left must
  // again ask for deletion.
  std::optional<DescriptIonUpdate> twice = UpdateDescriptIon(once->content, c.name, c.description);
  ASSERT_TRUE(twice.has_value());
  EXPECT_EQ(twice->content, once->content);
  EXPECT_EQ(twice->delete_file, once->delete_file);
}

// Some literals are split because a hex escape takes in every hex digit after it: "\x04e" would be
// one escape, not Ctrl-D and an e. The suffix s keeps the bytes after a NUL. In the lone CR row,
// cutting "B y\r\n" out of "A x\rB y\r\n\nC z\r\n" would bring a CR and an LF together and lose
// the empty line, so a CR LF is left between them. The rows with a name that begins like a mark
// expect an empty line first, since at the very start those bytes would be taken as the file's
// encoding.
INSTANTIATE_TEST_SUITE_P(
    DescriptIon, UpdateTable,
    ::testing::Values(
        UpdateCase{"new_file", "", "FILE.ZIP", "Some text", "FILE.ZIP Some text\r\n"},
        UpdateCase{"append_after_other_lines", "A.ZIP one\r\nB.ZIP two\r\n", "C.ZIP", "three",
                   "A.ZIP one\r\nB.ZIP two\r\nC.ZIP three\r\n"},
        UpdateCase{"replace_in_place", "A.ZIP one\r\nB.ZIP two\r\nC.ZIP three\r\n", "B.ZIP", "new",
                   "A.ZIP one\r\nB.ZIP new\r\nC.ZIP three\r\n"},
        UpdateCase{"replace_keeps_ctrl_d_information", "A.ZIP old text\x04\x01info\x04\x02more\r\nB.ZIP two\r\n",
                   "A.ZIP", "new", "A.ZIP new\x04\x01info\x04\x02more\r\nB.ZIP two\r\n"},
        UpdateCase{"name_matches_in_any_case_and_is_written_as_on_disk", "file.zip old\r\n", "FILE.ZIP", "new",
                   "FILE.ZIP new\r\n"},
        UpdateCase{"up_to_date_line_keeps_its_spelling", "file.zip same\r\n", "FILE.ZIP", "same", "file.zip same\r\n"},
        UpdateCase{"quoted_name_is_read", "\"long name.txt\" old\r\nX y\r\n", "LONG NAME.TXT", "new",
                   "\"LONG NAME.TXT\" new\r\nX y\r\n"},
        UpdateCase{"name_with_blank_is_written_in_quotes", "", "long name.txt", "text", "\"long name.txt\" text\r\n"},
        UpdateCase{"lines_of_a_doubled_name_fold_into_the_first", "A.ZIP one\r\nB x\r\na.zip two\x04i\r\n", "a.zip",
                   "n", "a.zip n\x04i\r\nB x\r\n"},
        UpdateCase{"doubled_lines_fold_even_when_both_hold_the_description", "TETRIS.ZIP t\r\ntetris.zip t\r\n",
                   "tetris.zip", "t", "tetris.zip t\r\n"},
        UpdateCase{"tab_separator_is_kept", "A.ZIP\told\r\n", "A.ZIP", "new", "A.ZIP\tnew\r\n"},
        UpdateCase{"name_alone_gets_a_blank", "A.ZIP\r\n", "A.ZIP", "new", "A.ZIP new\r\n"},
        UpdateCase{"other_line_ends_are_kept", "A x\nB y\rC z\r\n", "B", "new", "A x\nB new\rC z\r\n"},
        UpdateCase{"missing_final_line_end_is_added_before_an_append", "A.ZIP one", "B.ZIP", "two",
                   "A.ZIP one\r\nB.ZIP two\r\n"},
        UpdateCase{"replaced_last_line_keeps_its_missing_line_end", "A.ZIP one\r\nB.ZIP two", "B.ZIP", "new",
                   "A.ZIP one\r\nB.ZIP new"},
        UpdateCase{"empty_lines_are_kept", "\r\nA x\r\n\r\n", "B", "y", "\r\nA x\r\n\r\nB y\r\n"},
        UpdateCase{"forbidden_bytes_become_blanks", "", "A",
                   "a\rb\nc\0d\x04"
                   "e\x1a"
                   "f"s,
                   "A a b c d e f\r\n"},
        UpdateCase{"code_page_bytes_are_kept", "", "A", "caf\x82 \xb0\xff", "A caf\x82 \xb0\xff\r\n"},
        UpdateCase{"line_is_appended_before_the_end_mark", "A x\r\n\x1a", "B", "y", "A x\r\nB y\r\n\x1a"},
        UpdateCase{"bytes_after_the_end_mark_are_never_parsed",
                   "A x\r\n\x1a"
                   "B old\r\n",
                   "B", "y",
                   "A x\r\nB y\r\n\x1a"
                   "B old\r\n"},
        UpdateCase{"unclosed_quote_names_no_file", "\"A x\r\n", "A", "y", "\"A x\r\nA y\r\n"},
        UpdateCase{"empty_description_removes_the_line", "A x\r\nB y\r\nC z\r\n", "b", "", "A x\r\nC z\r\n"},
        UpdateCase{"empty_description_keeps_ctrl_d_information", "A x\r\nB y\x04\x01info\r\n", "B", "",
                   "A x\r\nB \x04\x01info\r\n"},
        UpdateCase{"empty_description_of_an_undescribed_file", "A x\r\n", "B", "", "A x\r\n"},
        UpdateCase{"last_line_removed_deletes_the_file", "A x\r\n", "A", "", "", true},
        UpdateCase{"only_blank_lines_left_deletes_the_file", "\r\nA x\r\n\x1a", "A", "", "\r\n\x1a", true},
        UpdateCase{"no_file_and_empty_description", "", "A", "", "", true},
        UpdateCase{"removal_does_not_join_a_lone_cr_with_a_following_lf", "A x\rB y\r\n\nC z\r\n", "B", "",
                   "A x\r\r\n\nC z\r\n"},
        UpdateCase{"utf8_mark_is_kept_and_no_part_of_the_first_name",
                   "\xEF\xBB\xBF"
                   "A.ZIP old\r\n",
                   "A.ZIP", "new",
                   "\xEF\xBB\xBF"
                   "A.ZIP new\r\n"},
        UpdateCase{"utf8_file_gets_the_text_in_utf8_without_control_glyphs", "\xEF\xBB\xBF", "CAFE.ZIP",
                   "Caf\x82 \xb0\x01\x1b\x7f!",
                   "\xEF\xBB\xBF"
                   "CAFE.ZIP Caf\xC3\xA9 \xE2\x96\x91   !\r\n"},
        UpdateCase{"utf8_file_emptied_is_deleted",
                   "\xEF\xBB\xBF"
                   "A x\r\n",
                   "A", "", "\xEF\xBB\xBF", true},
        UpdateCase{"a_first_name_that_begins_like_a_mark_gets_an_empty_line_before_it", "",
                   "\xEF\xBB\xBF"
                   "A",
                   "x",
                   "\r\n\xEF\xBB\xBF"
                   "A x\r\n"},
        UpdateCase{"a_removal_never_makes_a_name_the_files_mark",
                   "A x\r\n\xFF\xFE"
                   "B y\r\n",
                   "A", "",
                   "\r\n\xFF\xFE"
                   "B y\r\n"},
        UpdateCase{"unmarked_utf8_looking_bytes_stay_code_page_bytes", "B.ZIP caf\xC3\xA9\r\n", "A", "\xC3\xA9",
                   "B.ZIP caf\xC3\xA9\r\nA \xC3\xA9\r\n"}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.label); });

TEST(DescriptIon, NamesThatCannotStandInALineAreRefused) {
  // An empty name, or one with a quote, CR, LF, NUL, Ctrl-D or Ctrl-Z, could not be read back from
  // the line as the same name. The description gets blanks for such control bytes, but a changed
  // name would mean another file, so the update gives no result.
  for (std::string name : {""s, "a\"b"s, "a\rb"s, "a\nb"s, "a\0b"s,
                           "a\x04"
                           "b"s,
                           "a\x1a"
                           "b"s}) {
    EXPECT_FALSE(UpdateDescriptIon("A x\r\n", name, "text").has_value()) << name;
  }
}

TEST(DescriptIon, Utf16FilesAreNotWritten) {
  // Both byte orders are tried. The suffix s is needed because every second byte is NUL, where a
  // plain literal would end.
  for (std::string old_content : {"\xFF\xFE"
                                  "A\0 \0x\0"s,
                                  "\xFE\xFF\0A\0 \0x"s}) {
    EXPECT_EQ(TextOfDescriptIon(old_content), DescriptIonText::kUtf16);
    EXPECT_FALSE(UpdateDescriptIon(old_content, "A", "text").has_value());
    // The plan has no kind for a refusal. It asks for a rewrite, which leads to the whole update,
    // and that one refuses.
    EXPECT_EQ(PlanDescriptIonUpdate(old_content, "A", "text").kind, DescriptIonPlan::Kind::kRewrite);
  }
}

TEST(DescriptIon, ParseSplitsALineIntoItsFields) {
  // Three lines with three kinds of line end. In the second, Ctrl-D follows the name directly, so
  // there is neither a separator nor a description.
  ParsedDescriptIon parsed = ParseDescriptIon("\"a b\" text\x04\x01i\r\nB\x04j\nC  two\r");
  ASSERT_EQ(parsed.lines.size(), 3u);
  EXPECT_EQ(parsed.lines[0].name, "a b");
  // The field keeps the quotes that the name is given without, so that a line can be put together
  // again byte for byte.
  EXPECT_EQ(parsed.lines[0].name_field, "\"a b\"");
  EXPECT_EQ(parsed.lines[0].description, "text");
  EXPECT_EQ(parsed.lines[0].other_info, "\x04\x01i");
  EXPECT_EQ(parsed.lines[0].line_end, "\r\n");
  EXPECT_EQ(parsed.lines[1].name, "B");
  EXPECT_EQ(parsed.lines[1].description, "");
  EXPECT_EQ(parsed.lines[1].other_info, "\x04j");
  EXPECT_EQ(parsed.lines[1].line_end, "\n");
  EXPECT_EQ(parsed.lines[2].name, "C");
  // One blank is the separator; the second already belongs to the description.
  EXPECT_EQ(parsed.lines[2].description, " two");
  EXPECT_EQ(parsed.lines[2].line_end, "\r");
}

// Random files built from the bytes that matter to the format, random
// updates: an update is idempotent, and the lines of every other name keep
// their bytes and their order.
TEST(DescriptIon, RandomUpdatesKeepOtherLinesAndAreIdempotent) {
  // The seed is fixed, so a failing round comes again on the next run with the same standard
  // library.
  std::mt19937 random(20240611);
  // No byte here can form a byte order mark, so every file counts as code page text, and the names
  // below are all allowed. That is why each update must give a result.
  const std::string alphabet = "aAbB \t\"\r\n\x04\x1a\0x"s;
  const std::vector<std::string> names = {"a", "A", "b", "a b", "ab"};
  const std::vector<std::string> descriptions = {"", "x", "new text", "a\rb", " "};
  // An index from 0 to n - 1. n must not be 0, as n - 1 would wrap round to the largest size_t.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  for (int round = 0; round < 5000; ++round) {
    std::string old_content;
    // The length is drawn once, from 0 to 23, so empty files come up as well.
    for (size_t length = pick(24); length > 0; --length) old_content += alphabet[pick(alphabet.size())];
    const std::string& name = names[pick(names.size())];
    const std::string& description = descriptions[pick(descriptions.size())];

    std::optional<DescriptIonUpdate> once = UpdateDescriptIon(old_content, name, description);
    ASSERT_TRUE(once.has_value());
    std::optional<DescriptIonUpdate> twice = UpdateDescriptIon(once->content, name, description);
    ASSERT_EQ(twice->content, once->content) << "old: " << ::testing::PrintToString(old_content);

    // The other names' lines, without the line end of the last line, which
    // an append may add.
    auto other_lines = [&](std::string_view content) {
      std::vector<std::string> lines;
      for (const DescriptIonLine& line : ParseDescriptIon(content).lines) {
        // Lines that name no file, such as empty ones or those with an unclosed quote, are left
        // out of the comparison, and so are the updated name's lines in any letter case.
        if (line.name.empty() || SameDescriptIonName(line.name, name)) continue;
        lines.emplace_back(line.whole.substr(0, line.whole.size() - line.line_end.size()));
        // The bar stands for "had a line end", whichever it was. It cannot be mistaken for
        // content, because the alphabet above has no bar.
        lines.back() += line.line_end.empty() ? "" : "|";
      }
      // The last line's bar is dropped on both sides: "b x" without an end becomes "b x\r\n" when
      // a line is appended after it, and that is allowed.
      if (!lines.empty() && lines.back().ends_with("|")) lines.back().pop_back();
      return lines;
    };
    ASSERT_EQ(other_lines(once->content), other_lines(old_content))
        << "old: " << ::testing::PrintToString(old_content) << " name: " << name;

    // The name's own lines carry the cleaned description.
    const std::string clean = DescriptionForDescriptIon(description);
    int own_lines = 0;
    for (const DescriptIonLine& line : ParseDescriptIon(once->content).lines) {
      if (line.name.empty() || !SameDescriptIonName(line.name, name)) continue;
      ++own_lines;
      // This holds for an empty description too: a line that stays for its Ctrl-D information must
      // have lost its old text.
      EXPECT_EQ(line.description, clean);
    }
    // With an empty description there may be no line left at all, so only a text that is not empty
    // has to be found.
    if (!clean.empty()) {
      EXPECT_GE(own_lines, 1);
    }
  }
}

// The quick plan against the whole update: the kind expected, and in every
// case the same bytes as UpdateDescriptIon.
struct PlanCase {
  // Part of the test's name, under the same limits as in UpdateCase.
  const char* label;
  std::string old_content;
  std::string name;
  std::string description;
  DescriptIonPlan::Kind kind;
  std::optional<std::string> expected = std::nullopt;  // the file after the update, where a row shows it
};

class PlanTable : public ::testing::TestWithParam<PlanCase> {};

// The kind decides how much can be checked. For kNothing the whole update must leave the bytes
// alone, and for kAppend it must give the old bytes plus the planned ones. kRewrite only says that
// the whole update has to run, not that it changes anything: an empty description for a name
// without a line is planned as a rewrite, though the file stays as it is.
TEST_P(PlanTable, TakesTheQuickWayWhereItMayAndAgreesWithTheWholeUpdate) {
  const PlanCase& c = GetParam();
  const DescriptIonPlan plan = PlanDescriptIonUpdate(c.old_content, c.name, c.description);
  EXPECT_EQ(plan.kind, c.kind);
  const std::optional<DescriptIonUpdate> update = UpdateDescriptIon(c.old_content, c.name, c.description);
  ASSERT_TRUE(update.has_value());
  if (c.expected) {
    EXPECT_EQ(update->content, *c.expected);
  }
  if (plan.kind == DescriptIonPlan::Kind::kNothing) {
    EXPECT_EQ(update->content, c.old_content);
  }
  if (plan.kind == DescriptIonPlan::Kind::kAppend) {
    EXPECT_EQ(update->content, c.old_content + plan.appended);
  }
  // A plan has no way to ask for deletion, so any update that ends in one has to be planned as a
  // rewrite.
  if (plan.kind != DescriptIonPlan::Kind::kRewrite) {
    EXPECT_FALSE(update->delete_file);
  }
  // Fed in pieces of every size, as the stand-in reads a file, the plan is
  // the same: lines, line ends and the mark cut anywhere.
  for (size_t piece = 1; piece <= c.old_content.size(); ++piece) {
    // A planner gathers state from the pieces it is fed, so each size needs a new one.
    DescriptIonPlanner planner(c.name, c.description);
    for (size_t at = 0; at < c.old_content.size(); at += piece)
      if (!planner.Feed(std::string_view(c.old_content).substr(at, piece))) break;
    // Finish is called even when Feed has returned false and the rest was not fed; the plan must
    // not depend on those bytes.
    const DescriptIonPlan pieced = planner.Finish();
    EXPECT_EQ(pieced.kind, plan.kind) << "pieces of " << piece;
    EXPECT_EQ(pieced.appended, plan.appended) << "pieces of " << piece;
  }
}

using Kind = DescriptIonPlan::Kind;
// What is appended may begin with a line end: after "B.ZIP two" it is "\r\nA.ZIP one\r\n". With an
// end mark the new line goes before Ctrl-Z, which no append can do, so those rows are rewrites. In
// the block rows, 62 x put the CR at offset 62 and the LF at 63, so the name starts a new block at
// 64; 63 x put the CR at 63 and the LF at 64. The rows with longer names, such as A.ZIPX and
// XA.ZIP, check that a match inside a name does not count.
INSTANTIATE_TEST_SUITE_P(
    DescriptIon, PlanTable,
    ::testing::Values(
        PlanCase{"new_file", "", "A.ZIP", "one", Kind::kAppend},
        PlanCase{"new_name_after_crlf", "B.ZIP two\r\n", "A.ZIP", "one", Kind::kAppend},
        PlanCase{"new_name_after_lf_and_lone_cr", "B.ZIP two\nC.ZIP three\r", "A.ZIP", "one", Kind::kAppend},
        PlanCase{"new_name_after_a_partial_last_line", "B.ZIP two\r\nC.ZIP thr", "A.ZIP", "one", Kind::kAppend},
        PlanCase{"new_name_with_a_blank_is_quoted", "B.ZIP two\r\n", "my file.txt", "one", Kind::kAppend},
        PlanCase{"name_only_inside_a_longer_name", "A.ZIPX other\r\nXA.ZIP other\r\n", "A.ZIP", "one", Kind::kAppend},
        PlanCase{"name_only_in_a_description", "B.ZIP about A.ZIP\r\n", "A.ZIP", "one", Kind::kAppend},
        PlanCase{"end_mark", "B.ZIP two\r\n\x1a", "A.ZIP", "one", Kind::kRewrite},
        PlanCase{"same_in_any_case", "B.ZIP two\r\na.zip one\r\n", "A.ZIP", "one", Kind::kNothing},
        PlanCase{"same_with_tab_and_info", "a.zip\tone\x04info\r\n", "A.ZIP", "one", Kind::kNothing},
        PlanCase{"same_quoted", "\"My File.txt\" one\r\n", "my file.TXT", "one", Kind::kNothing},
        PlanCase{"same_after_a_lone_cr", "B.ZIP two\rA.ZIP one\r\n", "A.ZIP", "one", Kind::kNothing},
        PlanCase{"same_description_after_cleaning", "A.ZIP one two\r\n", "A.ZIP", "one\rtwo", Kind::kNothing},
        PlanCase{"changed", "A.ZIP old\r\n", "A.ZIP", "new", Kind::kRewrite},
        PlanCase{"one_of_two_lines_changed", "A.ZIP one\r\nB.ZIP x\r\na.zip other\r\n", "A.ZIP", "one", Kind::kRewrite},
        PlanCase{"name_without_separator", "A.ZIP\r\n", "A.ZIP", "one", Kind::kRewrite},
        PlanCase{"name_hidden_behind_a_lone_cr", "B.ZIP two\rA.ZIP old\r\n", "A.ZIP", "one", Kind::kRewrite},
        PlanCase{"removed", "A.ZIP one\r\n", "A.ZIP", "", Kind::kRewrite},
        PlanCase{"empty_description_for_a_new_name", "B.ZIP two\r\n", "A.ZIP", "", Kind::kRewrite},
        PlanCase{"unclosed_quote_names_nothing", "\"A.ZIP one\r\n", "A.ZIP", "one", Kind::kAppend},
        PlanCase{"utf8_mark_alone", "\xEF\xBB\xBF", "A.ZIP", "one", Kind::kAppend},
        PlanCase{"utf8_file_same_after_conversion",
                 "\xEF\xBB\xBF"
                 "A.ZIP Caf\xC3\xA9\r\n",
                 "A.ZIP", "Caf\x82", Kind::kNothing},
        PlanCase{"utf8_file_holding_the_code_page_bytes",
                 "\xEF\xBB\xBF"
                 "A.ZIP Caf\x82\r\n",
                 "A.ZIP", "Caf\x82", Kind::kRewrite},
        PlanCase{"utf8_file_new_name",
                 "\xEF\xBB\xBF"
                 "B.ZIP two",
                 "A.ZIP", "one", Kind::kAppend},
        // A line this shell writes ends as the file's lines end: LF when all
        // of them end in LF (as Linux file managers write the file), CR LF
        // otherwise. A replaced line keeps its own line end.
        PlanCase{"lf_file_gets_an_lf_line", "B.ZIP two\nC.ZIP three\n", "A.ZIP", "one", Kind::kAppend,
                 "B.ZIP two\nC.ZIP three\nA.ZIP one\n"},
        PlanCase{"lf_file_with_a_partial_last_line", "B.ZIP two\n\nC.ZIP thr", "A.ZIP", "one", Kind::kAppend,
                 "B.ZIP two\n\nC.ZIP thr\nA.ZIP one\n"},
        PlanCase{"lf_file_with_a_mark",
                 "\xEF\xBB\xBF"
                 "B.ZIP two\n",
                 "A.ZIP", "one", Kind::kAppend,
                 "\xEF\xBB\xBF"
                 "B.ZIP two\nA.ZIP one\n"},
        PlanCase{"lf_file_line_replaced", "B.ZIP two\nA.ZIP old\n", "a.zip", "one", Kind::kRewrite,
                 "B.ZIP two\na.zip one\n"},
        PlanCase{"doubled_name_is_folded", "A.ZIP one\na.zip one\n", "a.zip", "one", Kind::kRewrite, "a.zip one\n"},
        PlanCase{"lf_file_with_an_end_mark", "B.ZIP two\n\x1a", "A.ZIP", "one", Kind::kRewrite,
                 "B.ZIP two\nA.ZIP one\n\x1a"},
        PlanCase{"lf_file_bytes_after_the_end_mark_do_not_count", "B.ZIP two\n\x1a\r\n", "A.ZIP", "one", Kind::kRewrite,
                 "B.ZIP two\nA.ZIP one\n\x1a\r\n"},
        PlanCase{"mixed_file_gets_a_crlf_line", "B.ZIP two\nC.ZIP three\r\n", "A.ZIP", "one", Kind::kAppend,
                 "B.ZIP two\nC.ZIP three\r\nA.ZIP one\r\n"},
        PlanCase{"mixed_file_replaced_line_keeps_its_lf", "A.ZIP old\nC.ZIP three\r\n", "A.ZIP", "one", Kind::kRewrite,
                 "A.ZIP one\nC.ZIP three\r\n"},
        PlanCase{"crlf_file_gets_a_crlf_line", "B.ZIP two\r\n", "A.ZIP", "one", Kind::kAppend,
                 "B.ZIP two\r\nA.ZIP one\r\n"},
        PlanCase{"new_file_gets_a_crlf_line", "", "A.ZIP", "one", Kind::kAppend, "A.ZIP one\r\n"},
        PlanCase{"one_line_without_an_end_shows_no_lf_file", "B.ZIP two", "A.ZIP", "one", Kind::kAppend,
                 "B.ZIP two\r\nA.ZIP one\r\n"},
        // The scan looks at 64 bytes at a time: a line break as the last
        // byte of such a block, a CR LF split between two, a lone CR there,
        // names shorter and longer than a word, a name in the last bytes.
        PlanCase{"name_after_a_break_ending_a_block", std::string(62, 'x') + "\r\na.zip one\r\n", "A.ZIP", "one",
                 Kind::kNothing},
        PlanCase{"name_after_a_crlf_split_between_blocks", std::string(63, 'x') + "\r\nA.ZIP old\r\n", "A.ZIP", "one",
                 Kind::kRewrite},
        PlanCase{"name_after_a_lone_cr_ending_a_block", std::string(63, 'x') + "\rA.ZIP old\r\n", "A.ZIP", "one",
                 Kind::kRewrite},
        PlanCase{"name_after_an_lf_beginning_a_block", std::string(64, 'x') + "\nA.ZIP old\n", "A.ZIP", "one",
                 Kind::kRewrite},
        PlanCase{"short_name_in_the_last_bytes", std::string(70, 'x') + "\r\nAB x\r\nb one", "b", "one",
                 Kind::kNothing},
        PlanCase{"long_name_in_another_case_after_blocks",
                 std::string(100, 'y') + "\r\nLONGNAME.ZIPX two\r\nLONGNAMF.ZIP two\r\n\"longname.zip\" old\r\n",
                 "LongName.Zip", "one", Kind::kRewrite},
        PlanCase{"long_name_only_in_longer_names_after_blocks",
                 std::string(100, 'y') + "\r\nLONGNAME.ZIPX two\r\nXLONGNAME.ZIP two\r\n", "LongName.Zip", "one",
                 Kind::kAppend}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zundral

namespace zundral {
namespace {

using namespace std::string_literals;

// Each case is checked against what the update itself would do with the
// file, so the classification cannot drift from the stand-in's writing.
TEST(ClassifyDescriptionTest, JudgesAsTheUpdateWouldAct) {
  // Content without a value is a missing file, which differs from an empty one. Two rows that look
  // up to date are not: two lines that agree would be folded into one, and a name without a
  // separator has no description yet.
  const struct {
    const char* label;
    std::optional<std::string> content;
    std::string name;
    std::string description;
    DescriptionState expected;
  } cases[] = {
      {"no file", std::nullopt, "A.ZIP", "Hello", DescriptionState::kWouldBeAdded},
      {"no file, empty description", std::nullopt, "A.ZIP", "", DescriptionState::kUpToDate},
      {"same line", "A.ZIP Hello\r\n"s, "A.ZIP", "Hello", DescriptionState::kUpToDate},
      {"other case, LF, tab", "a.zip\tHello\n"s, "A.ZIP", "Hello", DescriptionState::kUpToDate},
      {"Ctrl-D information kept", "A.ZIP Hello\x04info\r\n"s, "A.ZIP", "Hello", DescriptionState::kUpToDate},
      {"after Ctrl-Z end mark", "A.ZIP Hello\r\n\x1a"s, "A.ZIP", "Hello", DescriptionState::kUpToDate},
      {"other description", "A.ZIP Old\r\n"s, "A.ZIP", "Hello", DescriptionState::kWouldChange},
      {"second line differs", "A.ZIP Hello\r\nA.ZIP Old\r\n"s, "A.ZIP", "Hello", DescriptionState::kWouldChange},
      {"two lines that agree are folded", "A.ZIP Hello\r\na.zip Hello\r\n"s, "a.zip", "Hello",
       DescriptionState::kWouldChange},
      {"no separator", "A.ZIP\r\n"s, "A.ZIP", "Hello", DescriptionState::kWouldChange},
      {"empty description removes", "A.ZIP Old\r\nB.ZIP x\r\n"s, "A.ZIP", "", DescriptionState::kWouldChange},
      {"last line goes, file deleted", "A.ZIP Old\r\n"s, "A.ZIP", "", DescriptionState::kWouldChange},
      {"control byte written as blank", "A.ZIP a b\r\n"s, "A.ZIP", "a\rb", DescriptionState::kUpToDate},
      {"other names only", "B.ZIP Hello\r\n"s, "A.ZIP", "Hello", DescriptionState::kWouldBeAdded},
      {"added before Ctrl-Z", "B.ZIP x\r\n\x1a"s, "A.ZIP", "Hello", DescriptionState::kWouldBeAdded},
      {"empty description, no line", "B.ZIP x\r\n"s, "A.ZIP", "", DescriptionState::kUpToDate},
      {"UTF-8 file, converted text",
       "\xEF\xBB\xBF"
       "A.ZIP \xC3\xA9t\xC3\xA9\r\n"s,
       "A.ZIP", "\x82t\x82", DescriptionState::kUpToDate},
      {"UTF-8 file, CP437 bytes differ",
       "\xEF\xBB\xBF"
       "A.ZIP \x82t\x82\r\n"s,
       "A.ZIP", "\x82t\x82", DescriptionState::kWouldChange},
      {"UTF-16 file",
       "\xFF\xFE"
       "A\0"s,
       "A.ZIP", "Hello", DescriptionState::kRefused},
      {"name with a quote", std::nullopt, "A\".ZIP", "Hello", DescriptionState::kRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The view points into the row's own string, which lives as long as the table.
    const std::optional<std::string_view> content =
        c.content ? std::optional<std::string_view>(*c.content) : std::nullopt;
    EXPECT_EQ(ClassifyDescription(content, c.name, c.description), c.expected);
    // The update agrees: up to date leaves the bytes, anything else changes them.
    const std::optional<DescriptIonUpdate> update = UpdateDescriptIon(c.content.value_or(""), c.name, c.description);
    // A refused update has no content to compare, so the row ends here.
    if (c.expected == DescriptionState::kRefused) {
      EXPECT_FALSE(update.has_value());
      continue;
    }
    ASSERT_TRUE(update.has_value());
    // For a file that exists, unchanged means the same bytes and no deletion. A missing file is
    // passed to the update as empty content, and there unchanged means that the update asks for
    // deletion, so that still no file exists.
    const bool unchanged = c.content ? !update->delete_file && update->content == *c.content : update->delete_file;
    // This cannot tell a line to be added from one to be changed; only the comparison with the
    // expected state above does that.
    EXPECT_EQ(unchanged, c.expected == DescriptionState::kUpToDate);
  }
}

// After a writer was at work, the index read again answers as one read
// afresh: when the file only grew, after a whole last line, and when it
// did anything else.
TEST(DescriptIonIndexTest, ReadAgainAnswersAsReadAfresh) {
  // The rows that only grow are the ones where reading just the new bytes could go wrong. After
  // "A.ZIP x\r" an LF completes the line end and is no line of its own; "A.ZIP x" turns into
  // "A.ZIP xyz"; bytes after an end mark must stay unread; and two bytes may become a mark with
  // the third. A mark in the middle of a file is no mark.
  const struct {
    const char* label;
    std::optional<std::string> before, after;
  } cases[] = {
      {"a line appended", "A.ZIP x\r\n"s, "A.ZIP x\r\nB.ZIP y\r\n"s},
      {"two appended, one a second line of a name", "A.ZIP x\r\n"s, "A.ZIP x\r\nB.ZIP y\r\nA.ZIP z\r\n"s},
      {"LF after a lone CR", "A.ZIP x\r"s, "A.ZIP x\r\nB.ZIP y\r\n"s},
      {"the last line without an end grows", "A.ZIP x"s, "A.ZIP xyz\r\n"s},
      {"appended after an end mark", "A.ZIP x\r\n\x1a"s,
       "A.ZIP x\r\n\x1a"
       "B.ZIP y\r\n"s},
      {"an end mark appended", "A.ZIP x\r\n"s,
       "A.ZIP x\r\n\x1a"
       "B.ZIP y\r\n"s},
      {"blank bytes appended", "\r\n\r\n"s, "\r\n\r\n \r\n"s},
      {"a file of two bytes becomes marked", "\xEF\xBB"s,
       "\xEF\xBB\xBF"
       "A.ZIP x\r\n"s},
      {"the new bytes begin with a mark", "A.ZIP x\r\n"s,
       "A.ZIP x\r\n\xEF\xBB\xBF"
       "B.ZIP y\r\n"s},
      {"lines after a mark", "\xEF\xBB\xBF"s,
       "\xEF\xBB\xBF"
       "A.ZIP x\r\n"s},
      {"rewritten", "A.ZIP x\r\nB.ZIP y\r\n"s, "A.ZIP xyz\r\nB.ZIP y\r\n"s},
      {"shorter", "A.ZIP x\r\nB.ZIP y\r\n"s, "B.ZIP y\r\n"s},
      {"created", std::nullopt, "A.ZIP x\r\n"s},
      {"deleted", "A.ZIP x\r\n"s, std::nullopt},
      {"a UTF-16 file grows",
       "\xFF\xFE"
       "A\0\r\0\n\0"s,
       "\xFF\xFE"
       "A\0\r\0\n\0A.ZIP x\r\n"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    DescriptIonIndex again(c.before);
    // This index still holds what it learnt from the earlier content. Anything stale in it shows
    // as a difference from the one built from the later content alone.
    again.Reread(c.after);
    const DescriptIonIndex fresh(c.after);
    // C.ZIP stands in none of the files, so the answer for an unknown name is compared as well.
    for (const char* name : {"A.ZIP", "b.zip", "C.ZIP"}) {
      EXPECT_EQ(again.HoldsLineOf(name), fresh.HoldsLineOf(name)) << name;
      // These are the descriptions used in the rows, and the empty one, which asks for a removal.
      for (const char* description : {"x", "y", "xyz", "z", ""})
        EXPECT_EQ(again.Classify(name, description).state, fresh.Classify(name, description).state)
            << name << " " << description;
    }
  }
  // The lookups themselves: any letter case, any line of the name.
  const DescriptIonIndex index("a.zip Old\r\n\"Long name.txt\" Kept\r\nA.ZIP New\r\n"s);
  EXPECT_TRUE(index.HoldsLineOf("A.ZIP"));
  EXPECT_TRUE(index.HoldsLineOf("long NAME.txt"));
  EXPECT_FALSE(index.HoldsLineOf("B.ZIP"));
  // The last line already says New, but the first says Old, and the update would make one line of
  // the two.
  EXPECT_EQ(index.Classify("A.ZIP", "New").state, DescriptionState::kWouldChange);
  EXPECT_EQ(index.Classify("Long Name.txt", "Kept").state, DescriptionState::kUpToDate);
}

TEST(DescriptIonNameTest, FirstTwoNamesInByteOrderInAnyCase) {
  const DescriptIonSpellings found =
      DescriptIonSpellingsAmong({"a.zip", "dEsCrIpT.iOn", "DESCRIPT.Ion", "DESCRIPT.IONX", "DESCRIPT.Ion"});
  // DESCRIPT.Ion is given twice and counts once, so the second name is the next different
  // spelling. DESCRIPT.IONX is longer and does not match.
  EXPECT_EQ(found.name, "DESCRIPT.Ion");
  EXPECT_EQ(found.other, "dEsCrIpT.iOn");
  // With no match the name is empty, not an error.
  EXPECT_EQ(DescriptIonSpellingsAmong({"DESCRIPT.IO", "files.bbs"}).name, "");
}

// Names that one line describes together, found among a directory's names:
// exactly those whose lines an update for the other name rewrites.
TEST(DescriptIonNameTest, NamesSharingALineAreThoseOneUpdateReaches) {
  // Some pairs are close without being plain letter cases: "_" (0x5F) and 0x7F differ only in the
  // bit that tells "A" from "a", and FILE differs from "FILE." by a dot. Whether such a pair
  // shares a line is not written down here; the loop below asks the update.
  const std::vector<std::string> names = {"nhij.z", "NHIJ.Z", "A.ZIP", "Nhij.Z", "NHIJ.ZZ", "a.zip", "B.ZIP",
                                          "\x80.Z", "\x87.Z", "FILE.", "FILE",   "_.Z",     "\x7f.Z"};
  const NamesSharingLines sharing(names);
  const auto with = [&](std::string_view name) {
    const std::span<const std::string> found = sharing.With(name);
    // Copied into a vector because std::span has no comparison of its own.
    return std::vector<std::string>(found.begin(), found.end());
  };
  // The group comes in byte order, whatever the order of the input, and NHIJ.ZZ stays out of it.
  EXPECT_EQ(with("Nhij.Z"), (std::vector<std::string>{"NHIJ.Z", "Nhij.Z", "nhij.z"}));
  EXPECT_EQ(with("a.zip"), (std::vector<std::string>{"A.ZIP", "a.zip"}));
  // Not among the names, the group is found all the same.
  EXPECT_EQ(with("nHIJ.z"), (std::vector<std::string>{"NHIJ.Z", "Nhij.Z", "nhij.z"}));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::vector<std::string> reached;  // the names whose line an update for `name` rewrites
    for (const std::string& other : names) {
      // The file holds one line, for the other name. If the update takes that line as its own, "
      // old" is gone: "A.ZIP old" becomes "a.zip new". If not, a line is added and " old" remains,
      // as with B.ZIP.
      const std::optional<DescriptIonUpdate> update = UpdateDescriptIon(other + " old\r\n", name, "new");
      ASSERT_TRUE(update);
      if (update->content.find(" old") == std::string::npos) reached.push_back(other);
    }
    std::sort(reached.begin(), reached.end());
    // A name always reaches itself, so a group counts only from two names on. A name that shares
    // its line with no other gives an empty result, not itself.
    EXPECT_EQ(with(name), reached.size() > 1 ? reached : std::vector<std::string>{});
  }
  // Made without names, the object can still be asked and finds nothing.
  EXPECT_TRUE(NamesSharingLines().With("A.ZIP").empty());
}

// The lookups the stand-in and --check make: every probed name, the
// directory read only when none stands; the first name that stands is the
// file, a second one that is another file the conflict. Names that lead to
// one file (a file system that ignores letter case, hard links) are one.
TEST(DescriptIonNameTest, SpellingsAreFoundWithFewLookups) {
  // One directory and what must be found in it. The rows show that the probes prefer descript.ion,
  // then DESCRIPT.ION, then Descript.ion, which is not byte order, while names found by listing
  // come in byte order. A spelling outside the probes goes unseen as long as a probe succeeds, and
  // of three listed spellings only the first two are given.
  struct Case {
    const char* label;
    std::vector<std::string> names;
    std::string name;
    std::string other;
    bool listed;                          // whether the directory was read
    std::vector<std::string> one_file{};  // names of one file (hard links)
    bool ignores_case = false;            // every spelling finds names[0]
  } cases[] = {
      {"one", {"descript.ion"}, "descript.ion", "", false},
      {"probed two", {"DESCRIPT.ION", "descript.ion"}, "descript.ion", "DESCRIPT.ION", false},
      {"probed two, later", {"Descript.ion", "DESCRIPT.ION"}, "DESCRIPT.ION", "Descript.ion", false},
      {"unusual spelling not looked for", {"descript.ion", "DESCRIPT.ion"}, "descript.ion", "", false},
      {"listed", {"a.zip", "DESCRIPT.ion"}, "DESCRIPT.ion", "", true},
      {"listed two",
       {"dEsCrIpT.iOn", "DESCRIPT.ion", "DeScRiPt.IoN", "DESCRIPT.IONX"},
       "DESCRIPT.ion",
       "DeScRiPt.IoN",
       true},
      {"none", {"files.bbs"}, "", "", true},
      {"probed hard links",
       {"DESCRIPT.ION", "descript.ion"},
       "descript.ion",
       "",
       false,
       {"DESCRIPT.ION", "descript.ion"}},
      {"listed hard links",
       {"DESCRIPT.ion", "Descript.ION"},
       "DESCRIPT.ion",
       "",
       true,
       {"DESCRIPT.ion", "Descript.ION"}},
      // On disk "DESCRIPT.ION"; the host gives the name asked for.
      {"ignoring case", {"DESCRIPT.ION"}, "descript.ion", "", false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> looked_up;
    bool listed = false;
    // The search reaches the directory only through the two callbacks: the first looks up one
    // name, the second lists all names. Here int is the error type.
    Result<FoundDescriptIon, int> found = FindDescriptIon<int>(
        [&](std::string_view name) -> Result<std::optional<FoundFacts>, int> {
          looked_up.emplace_back(name);
          auto at = std::find(c.names.begin(), c.names.end(), name);
          // On a file system that ignores case any spelling finds the one file, so all the probes
          // lead to the same entry.
          if (c.ignores_case && SameIgnoringAsciiCase(name, c.names[0])) at = c.names.begin();
          if (at == c.names.end()) return std::optional<FoundFacts>();
          // The name is handed back as it was asked for, not as it stands in the directory, which
          // is why the last row expects descript.ion.
          FoundFacts facts{std::string(name), {}};
          // All files share a volume, so the file id alone decides whether two names are one file.
          facts.facts.volume = 1;
          const bool linked = std::find(c.one_file.begin(), c.one_file.end(), *at) != c.one_file.end();
          // Hard links share the id 1000, which no position in these short lists reaches; any
          // other file has its own position as its id. With letter case ignored each probe gives
          // id 0, so no second file is reported.
          facts.facts.id = linked ? 1000 : static_cast<uint64_t>(at - c.names.begin());
          return std::optional<FoundFacts>(facts);
        },
        [&]() -> Result<std::vector<std::string>, int> {
          listed = true;
          return c.names;
        });
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->name, c.name);
    EXPECT_EQ(found->other, c.other);
    EXPECT_EQ(listed, c.listed);
    // The probes, and after a listing the two names it found.
    EXPECT_LE(looked_up.size(), c.listed ? 5u : 3u);
  }
  // A failed lookup or listing is the result.
  Result<FoundDescriptIon, int> failed =
      FindDescriptIon<int>([](std::string_view) -> Result<std::optional<FoundFacts>, int> { return Fail(13); },
                           []() -> Result<std::vector<std::string>, int> { return std::vector<std::string>{}; });
  // The listing in this call would succeed with no names, so a lookup failure that was passed over
  // would show as "no file" instead of 13.
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), 13);
  // Here the lookups succeed and find nothing, so that the listing is reached and its own error
  // must come back.
  failed = FindDescriptIon<int>(
      [](std::string_view) -> Result<std::optional<FoundFacts>, int> { return std::optional<FoundFacts>(); },
      []() -> Result<std::vector<std::string>, int> { return Fail(5); });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), 5);
}

// The word-wide name test against the byte-wide one, for names shorter and
// longer than a word: another case matches, a change at any place does not,
// and a text shorter than the name never does.
TEST(NamePrefixTest, MatchesTheNameInAnyCaseAndNothingElse) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789.-_";
  // Lengths 1 to 20 lie on both sides of 8 and 16 bytes, with every remainder between. All of
  // these names consist of letters, since the longest ends at t.
  for (size_t length = 1; length <= 20; ++length) {
    const std::string name = letters.substr(0, length);
    const NamePrefix prefix(name);
    // The prefix is made from the lower-case name and tested on upper-case text, so every match
    // below has to ignore case.
    const std::string upper = AsciiUpperCase(name);
    EXPECT_TRUE(prefix.Begins(upper + " some text")) << name;
    // The name may fill the text to its end; no separator is asked for.
    EXPECT_TRUE(prefix.Begins(upper)) << name;
    // One byte short must fail without reading past the text. For length 1 the text is empty.
    EXPECT_FALSE(prefix.Begins(upper.substr(0, length - 1))) << name;
    for (size_t at = 0; at < length; ++at) {
      // Built anew for each place, so that exactly one byte differs from the name.
      std::string changed = upper + " text";
      changed[at] = '#';
      EXPECT_FALSE(prefix.Begins(changed)) << name << " changed at " << at;
      // For 'A' (0x41) this gives 0xE1, which is 'a' with the top bit set. A comparison that lost
      // the top bit while ignoring case would take it for a match.
      changed[at] = static_cast<char>(upper[at] ^ 0x20 ^ 0x80);  // a letter's case bit and more
      EXPECT_FALSE(prefix.Begins(changed)) << name << " changed at " << at;
    }
  }
}

// Duplicate lines are counted, so that --check can say why; with respell,
// a line up to date but spelled otherwise than the disk would change, and
// the update writes it so.
TEST(ClassifyDescriptionTest, CountsDuplicateLinesAndSeesTheSpellingWhenAsked) {
  // TETRIS.ZIP has two lines that agree, DOOM.ZIP has one, and the last name is in quotes.
  const std::string content = "TETRIS.ZIP t\r\nDOOM.ZIP d\r\ntetris.zip t\r\n\"LONG NAME\" l\r\n";
  const DescriptIonIndex index(content);
  const DescriptionVerdict doubled = index.Classify("tetris.zip", "t");
  // Both lines hold the wanted text, yet the update would fold them into one, so the file would
  // change.
  EXPECT_EQ(doubled.state, DescriptionState::kWouldChange);
  EXPECT_EQ(doubled.lines_of_name, 2u);
  EXPECT_EQ(index.Classify("doom.zip", "d").state, DescriptionState::kUpToDate);
  // A single line that is up to date gives 0, not 1: the count speaks only of doubled names.
  EXPECT_EQ(index.Classify("doom.zip", "d").lines_of_name, 0u);
  // The third argument asks for the spelling as well. The file says DOOM.ZIP, so only that
  // spelling is up to date then.
  EXPECT_EQ(index.Classify("doom.zip", "d", true).state, DescriptionState::kWouldChange);
  EXPECT_EQ(index.Classify("DOOM.ZIP", "d", true).state, DescriptionState::kUpToDate);
  // The quotes in the line are not part of the spelling that is compared.
  EXPECT_EQ(index.Classify("LONG NAME", "l", true).state, DescriptionState::kUpToDate);
  const std::optional<DescriptIonUpdate> respelled = UpdateDescriptIon(content, "doom.zip", "d", true);
  ASSERT_TRUE(respelled);
  // Only the named file's line is respelled; the doubled lines of the other name stay, as this
  // update is not for them.
  EXPECT_EQ(respelled->content, "TETRIS.ZIP t\r\ndoom.zip d\r\ntetris.zip t\r\n\"LONG NAME\" l\r\n");
  EXPECT_EQ(UpdateDescriptIon(content, "doom.zip", "d")->content, content);
  // The planner takes the same switch and must come to the same answer as the index and the
  // update: a rewrite when spelling counts, nothing to do when it does not.
  DescriptIonPlanner planner("doom.zip", "d", true);
  planner.Feed(content);
  EXPECT_EQ(planner.Finish().kind, DescriptIonPlan::Kind::kRewrite);
  DescriptIonPlanner unasked("doom.zip", "d");
  unasked.Feed(content);
  EXPECT_EQ(unasked.Finish().kind, DescriptIonPlan::Kind::kNothing);
}

}  // namespace
}  // namespace zundral
