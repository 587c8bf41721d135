#include "descript_ion/descript_ion_hint.h"

#include <gtest/gtest.h>

#include <string>

#include "descript_ion/descript_ion_index.h"

namespace zundral {
namespace {

DescriptIonHint AppendHint() {
  DescriptIonHint hint;
  hint.judged = DescriptIonHint::Judged::kAppend;
  hint.text = DescriptIonText::kUtf8;
  hint.lf_line_end = true;
  hint.file.volume = 65024;
  hint.file.id = 18446744073709551615ull;
  hint.file.size = 900123;
  hint.file.modified = {1799029866, 560778098};
  hint.file.changed = {-5, 999999999};
  hint.name = "My File.ZIP";
  hint.description = "Caf\x82 \"x\" \xff";
  return hint;
}

TEST(DescriptIonHintTest, ReadsBackWhatItWrites) {
  const DescriptIonHint hint = AppendHint();
  const std::string text = WriteDescriptIonHint(hint);
  for (char c : text) EXPECT_TRUE(c >= ' ' && c <= '~') << text;
  const std::optional<DescriptIonHint> read = ReadDescriptIonHint(text);
  ASSERT_TRUE(read.has_value()) << text;
  EXPECT_EQ(read->judged, hint.judged);
  EXPECT_EQ(read->text, hint.text);
  EXPECT_EQ(read->lf_line_end, hint.lf_line_end);
  EXPECT_TRUE(read->Describes(hint.file));
  EXPECT_EQ(read->name, hint.name);
  EXPECT_EQ(read->description, hint.description);

  DescriptIonHint up_to_date;
  up_to_date.name = "A.ZIP";  // and no description
  const std::optional<DescriptIonHint> read_up = ReadDescriptIonHint(WriteDescriptIonHint(up_to_date));
  ASSERT_TRUE(read_up.has_value());
  EXPECT_EQ(read_up->judged, DescriptIonHint::Judged::kUpToDate);
  EXPECT_EQ(read_up->name, "A.ZIP");
  EXPECT_EQ(read_up->description, "");
}

TEST(DescriptIonHintTest, AnythingElseIsNoHint) {
  const std::string good = WriteDescriptIonHint(AppendHint());
  ASSERT_TRUE(ReadDescriptIonHint(good));
  const std::string malformed[] = {
      "",
      "H1",
      "H2" + good.substr(2),                         // another make of hint
      good + " 00",                                  // a word too many
      good.substr(0, good.rfind(' ')),               // one too few
      good + "0",                                    // odd hex digits
      good.substr(0, good.size() - 1) + "G",         // not a hex digit
      "H1 A9L" + good.substr(6),                     // no such text
      "H1 X" + good.substr(6),                       // no such judgement
      "H1 A8L  " + good.substr(7),                   // an empty word
      "H1 A8L -1" + good.substr(good.find(' ', 7)),  // a negative volume
      "H1 A8L 1x" + good.substr(good.find(' ', 7)),  // not a number
      good.substr(0, good.find(" 4d79")) + " - 41",  // no name
  };
  for (const std::string& text : malformed) EXPECT_FALSE(ReadDescriptIonHint(text)) << text;
}

TEST(DescriptIonHintTest, OnlyTheSameFileUnchangedIsDescribed) {
  const DescriptIonHint hint = AppendHint();
  EXPECT_TRUE(hint.Describes(hint.file));
  FileFacts other = hint.file;
  other.kind = FileKind::kOther;  // not part of the identity
  other.links = 2;
  EXPECT_TRUE(hint.Describes(other));
  const auto changed = [&](auto change) {
    FileFacts facts = hint.file;
    change(facts);
    return hint.Describes(facts);
  };
  EXPECT_FALSE(changed([](FileFacts& f) { ++f.volume; }));
  EXPECT_FALSE(changed([](FileFacts& f) { ++f.id; }));
  EXPECT_FALSE(changed([](FileFacts& f) { ++f.size; }));
  EXPECT_FALSE(changed([](FileFacts& f) { ++f.modified.nanoseconds; }));
  EXPECT_FALSE(changed([](FileFacts& f) { ++f.changed.seconds; }));
}

// What the hint appends is what the update adds to the file the index
// read, in every kind of file an append hint is given for; the index gives
// no append hint where something must go before the line.
TEST(DescriptIonHintTest, TheAppendedLineIsTheUpdatesOne) {
  struct Case {
    std::string content;
    bool hinted;
  };
  const Case cases[] = {
      {"A.ZIP one\r\n", true},
      {"A.ZIP one\n", true},
      {"A.ZIP one\nB.ZIP two\r\n", true},
      {"A.ZIP one\r", true},
      {"\xEF\xBB\xBF"
       "A.ZIP one\n",
       true},
      {"\xEF\xBB\xBF"
       "A.ZIP one\r\n",
       true},
      {"A.ZIP one", false},
      {"A.ZIP one\r\n\x1a", false},
      {"\xEF\xBB\xBF", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.content));
    const DescriptIonIndex index(c.content);
    const std::optional<bool> lf = index.AppendLineEndIsLf();
    ASSERT_EQ(lf.has_value(), c.hinted);
    if (!lf) continue;
    DescriptIonHint hint;
    hint.judged = DescriptIonHint::Judged::kAppend;
    hint.text = index.Text();
    hint.lf_line_end = *lf;
    hint.name = "New File.ZIP";
    hint.description = "Caf\x82 \x04 end";
    const std::optional<DescriptIonUpdate> update = UpdateDescriptIon(c.content, hint.name, hint.description);
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(update->content, c.content + hint.Appended());
  }
  // After bytes appended to a file of LF lines, a CR LF line makes CR LF.
  DescriptIonIndex grown(std::string("A.ZIP one\n"));
  ASSERT_TRUE(grown.ReadAppended("B.ZIP two\r\n"));
  EXPECT_EQ(grown.AppendLineEndIsLf(), std::optional<bool>(false));
  EXPECT_EQ(DescriptIonIndex(std::nullopt).AppendLineEndIsLf(), std::nullopt);
}

}  // namespace
}  // namespace zundral
