/*
 * Checks the parser that turns the text description of a BBS into a BbsTree. Escape decoding is
 * tested alone first, then one long table is parsed and its tree compared field by field, and last
 * come malformed tables with the message each must raise. The tables are string literals, and the
 * second argument of ParseBbsTable is the directory that relative drive paths are placed under.
 */
#include "tools/bbs_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zundral::tools {
namespace {

TEST(DecodeEscapesTest, HexBytesAndDoubledBackslashes) {
  struct Case {
    std::string text;
    std::string decoded;
  };
  // The compiler already halves the backslashes, so "C:\\\\xfer" reaches the decoder as C:\\xfer.
  // The doubling matters there: with a single backslash, \xfe would be taken as a hex byte
  // followed by "r".
  const Case cases[] = {
      {"C:\\BBS\\GFILES\\", "C:\\BBS\\GFILES\\"},  // DOS paths stay as written
      {"Caf\\x82 \\xB0\\xb1", "Caf\x82 \xB0\xB1"},
      {"\\x00\\xFF", std::string("\0\xFF", 2)},
      {"A\\x7CB", "A|B"},
      {"C:\\\\xfer", "C:\\xfer"},    // doubled: one literal backslash
      {"\\xZZ \\x4", "\\xZZ \\x4"},  // no escape: kept
      {"\\X41", "\\X41"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeEscapes(c.text), c.decoded) << c.text;
}

TEST(ParseBbsTableTest, ReadsEveryDirective) {
  const BbsTree tree = ParseBbsTable(
      "# comment\r\n"
      "drive c  drives/c\n"
      "drive D /abs/d\n"
      "main C:\\BBS\n"
      "gfilepath C:\\BBS\\GFILES\n"
      "datadir C:\\DATA\\\n"
      "shell C:\\4DOS\n"
      "  area  First area | ONE | C:\\DL\\ONE  \n"
      "area \\x20Blank\\x20 | TWO | \n"
      "listing ONE\n"
      "entry present | A    .ZIP | Caf\\x82 \"x\" | 12\n"
      "entry lower | BIG FILE.ZIP | |\n"
      "entry missing | GONE.ZIP | gone\n"
      "listing TWO | -5\n"
      "file C:\\EXTRA\\X.TXT\n"
      "cut status.dat 5665\n"
      "cut two.dir 100\n"
      "cut UPLOADS.DAT 1\n",
      "/target");
  // Drive letters are stored in upper case, so "drive c" is found under 'C'. A relative host
  // directory is joined to the target, an absolute one is kept.
  EXPECT_EQ(tree.drives.at('C'), std::filesystem::path("/target/drives/c"));
  EXPECT_EQ(tree.drives.at('D'), std::filesystem::path("/abs/d"));
  EXPECT_EQ(tree.main_dir, "C:\\BBS");
  EXPECT_EQ(tree.gfilepath.value, "C:\\BBS\\GFILES");
  EXPECT_EQ(tree.data_dir, "C:\\DATA\\");
  ASSERT_TRUE(tree.shell);
  EXPECT_EQ(tree.shell->dos_dir, "C:\\4DOS");
  ASSERT_EQ(tree.areas.size(), 2u);
  EXPECT_EQ(tree.areas[0].name.value, "First area");
  EXPECT_EQ(tree.areas[0].dlpath.value, "C:\\DL\\ONE");
  // Blanks around a field are trimmed, but blanks written as \x20 survive, so trimming must come
  // before decoding.
  EXPECT_EQ(tree.areas[1].name.value, " Blank ");
  EXPECT_EQ(tree.areas[1].dlpath.value, "");
  ASSERT_EQ(tree.listings.size(), 2u);
  const auto& entries = tree.listings[0].entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].fields.filename.value, "A    .ZIP");
  EXPECT_EQ(entries[0].fields.description.value, "Caf\x82 \"x\"");
  EXPECT_EQ(entries[0].fields.blocks, 12);
  EXPECT_TRUE(entries[0].present);
  EXPECT_TRUE(entries[0].disk_name.empty());
  EXPECT_TRUE(entries[1].present);
  // The state "lower" derives the name on disk by dropping blanks and lowering the case: "BIG
  // FILE.ZIP" becomes "bigfile.zip".
  EXPECT_EQ(entries[1].disk_name, "bigfile.zip");
  EXPECT_EQ(entries[1].fields.description.value, "");
  EXPECT_FALSE(entries[2].present);
  // Without a count in the table the optional stays empty; listing TWO gives one explicitly, and
  // even a negative number is kept.
  EXPECT_FALSE(tree.listings[0].count);
  EXPECT_EQ(tree.listings[1].count, -5);
  // "two.dir" finds listing TWO in either case, while STATUS.DAT and UPLOADS.DAT have cut sizes of
  // their own in the tree.
  EXPECT_EQ(tree.listings[1].cut_to, 100u);
  EXPECT_EQ(tree.status_cut_to, 5665u);
  EXPECT_EQ(tree.uploads_cut_to, 1u);
  EXPECT_EQ(tree.extra_files, std::vector<std::string>{"C:\\EXTRA\\X.TXT"});
}

TEST(ParseBbsTableTest, ErrorsNameTheLine) {
  struct Case {
    std::string table;
    std::string message;
  };
  const std::string head = "main C:\\BBS\n";
  const Case cases[] = {
      {head + "colour red\n", "line 2: unknown directive \"colour\""},
      {head + "entry present | A.ZIP | x\n", "line 2: entry before the first listing"},
      {head + "listing L\nentry here | A.ZIP | x\n", "line 3: entry state must be present, lower or missing"},
      {head + "listing L\nentry present | A.ZIP\n", "line 3: expected 3 to 4 fields"},
      {head + "listing L\nentry present | ABCDEFGHI.ZIP | x\n", "line 3: \"ABCDEFGHI.ZIP\" is longer than 12"},
      {head + "listing L | 32768\n", "line 2: \"32768\" is not a number"},
      {head + "listing L\nlisting l\n", "line 3: listing l given twice"},
      {head + "area A | B\n", "line 2: expected 3 fields"},
      {head + "drive CD x\n", "line 2: expected \"drive LETTER HOSTDIR\""},
      {head + "cut X.DIR 10\n", "cut: no file X.DIR"},
      {"drive C c\n", "no \"main\" directory"},
  };
  for (const Case& c : cases) {
    try {
      ParseBbsTable(c.table, "/t");
      ADD_FAILURE() << "no error for: " << c.table;
    } catch (const std::runtime_error& error) {
      // A substring match, so the message may carry more text around the expected part.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace zundral::tools
