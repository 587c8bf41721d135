/*
 * Pins the binary layout of the BBS records byte by byte. The parameterised tests set one named
 * field in a zeroed RecordImage and compare the whole record, so a wrong offset, width or stray
 * write shows up. The remaining tests cover sets, counted strings and range errors, and then whole
 * files made of consecutive records. Offsets and sizes are written out as numbers here, so a
 * change to a layout has to be repeated in these tables.
 */
#include "tools/bbs_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zundral::tools {
namespace {

// Lets the test cases name a record by text, which also serves in the test names. Any name other
// than the first two selects ULFREC, so a new record needs its own branch here.
const RecordLayout& LayoutNamed(const std::string& name) {
  if (name == "SYSTATREC") return SystatRecLayout();
  if (name == "ULREC") return UlRecLayout();
  return UlfRecLayout();
}

// Checks each size twice, once from the bare layout and once from the encoder, so that the two
// cannot drift apart.
TEST(RecordLayoutTest, RecordsHaveTheirFileSizes) {
  EXPECT_EQ(RecordImage(SystatRecLayout()).bytes().size(), 5666u);
  EXPECT_EQ(RecordImage(UlRecLayout()).bytes().size(), 237u);
  EXPECT_EQ(RecordImage(UlfRecLayout()).bytes().size(), 146u);
  EXPECT_EQ(EncodeStatus("C:\\").size(), 5666u);
  EXPECT_EQ(EncodeArea({}).size(), 237u);
  EXPECT_EQ(EncodeEntry({}).size(), 146u);
}

// A numeric field lands at its offset, little-endian, and nowhere else.
struct NumberCase {
  std::string record;
  std::string field;
  std::int64_t value;
  std::size_t offset;
  // The bytes in file order; their number is also the expected width of the field.
  Bytes expected;
};

class NumberFieldTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFieldTest, LandsAtItsOffsetOnly) {
  const NumberCase& c = GetParam();
  const RecordLayout& layout = LayoutNamed(c.record);
  // Starts from an all-zero record and places only the expected bytes, so the comparison also
  // fails if a neighbouring field is touched.
  Bytes expected(layout.size, 0);
  std::copy(c.expected.begin(), c.expected.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
  EXPECT_EQ(RecordImage(layout).SetNumber(c.field, c.value).bytes(), expected);
}

// Test names: the record, the field and the value.
std::string NumberCaseName(const ::testing::TestParamInfo<NumberCase>& info) {
  // GoogleTest names may not contain '-', so a negative value is spelled out: -2 gives
  // "SYSTATREC_EVENTWARNINGTIME_minus_2".
  const NumberCase& c = info.param;
  return c.record + "_" + c.field + "_" + (c.value < 0 ? "minus_" + std::to_string(-c.value) : std::to_string(c.value));
}

// The values are chosen to expose byte order and sign: 300 is 0x012C and is stored as 2C 01, and
// -2 in 16 bits is 0xFFFE, stored as FE FF. For BLOCKS both ends of the signed 16-bit range are
// covered.
INSTANTIATE_TEST_SUITE_P(Fields, NumberFieldTest,
                         ::testing::Values(NumberCase{"SYSTATREC", "MAXUSERS", 0x1234, 685, {0x34, 0x12}},
                                           NumberCase{"SYSTATREC", "EVENTWARNINGTIME", -2, 770, {0xFE, 0xFF}},
                                           NumberCase{"SYSTATREC", "MAXDBATCH", 0xAB, 2729, {0xAB}},
                                           NumberCase{
                                               "SYSTATREC", "CALLERNUM", 0x01020304, 5411, {0x04, 0x03, 0x02, 0x01}},
                                           NumberCase{"SYSTATREC", "NUMUSERS", 300, 5415, {0x2C, 0x01}},
                                           NumberCase{"SYSTATREC", "WINDOWON", 1, 5466, {0x01}},
                                           NumberCase{"ULREC", "MAXFILES", 500, 136, {0xF4, 0x01}},
                                           NumberCase{"ULREC", "FBDEPTH", 7, 161, {0x07, 0x00}},
                                           NumberCase{"ULREC", "PERMINDX", -1, 227, {0xFF, 0xFF, 0xFF, 0xFF}},
                                           NumberCase{"ULFREC", "FT", 9, 78, {0x09}},
                                           NumberCase{"ULFREC", "BLOCKS", 32767, 79, {0xFF, 0x7F}},
                                           NumberCase{"ULFREC", "BLOCKS", -1, 79, {0xFF, 0xFF}},
                                           NumberCase{"ULFREC", "BLOCKS", -32768, 79, {0x00, 0x80}},
                                           NumberCase{"ULFREC", "OWNER", 0x0102, 81, {0x02, 0x01}},
                                           NumberCase{"ULFREC", "VPOINTER", 0x7FFFFFFF, 131, {0xFF, 0xFF, 0xFF, 0x7F}}),
                         NumberCaseName);

// A counted string of full capacity: the length byte at the offset, the
// characters after it, nothing else; one character more does not fit.
struct StringCase {
  std::string record;
  std::string field;
  std::size_t offset;
  // The most characters the field holds, without the length byte, so the field takes capacity + 1
  // bytes.
  std::size_t capacity;
};

class StringFieldTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringFieldTest, FillsItsCapacityAtItsOffset) {
  const StringCase& c = GetParam();
  const RecordLayout& layout = LayoutNamed(c.record);
  std::string text;
  // Cycling through the alphabet makes a shifted copy visible, which a run of one repeated letter
  // would not.
  for (std::size_t i = 0; i < c.capacity; ++i) text += static_cast<char>('A' + i % 26);
  Bytes expected(layout.size, 0);
  expected[c.offset] = static_cast<std::uint8_t>(c.capacity);
  std::copy(text.begin(), text.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.offset + 1));

  EXPECT_EQ(RecordImage(layout).SetString(c.field, text).bytes(), expected);
  // A string that is too long must be refused, not silently shortened.
  EXPECT_THROW(RecordImage(layout).SetString(c.field, text + "X"), std::length_error);
}

// Test names: the record and the field.
std::string StringCaseName(const ::testing::TestParamInfo<StringCase>& info) {
  return info.param.record + "_" + info.param.field;
}

// Adjacent fields confirm each other: in ULREC, NAME at 0 with capacity 40 ends before FILENAME at
// 41, which with capacity 12 ends before DLPATH at 54.
INSTANTIATE_TEST_SUITE_P(
    Fields, StringFieldTest,
    ::testing::Values(StringCase{"SYSTATREC", "GFILEPATH", 0, 79}, StringCase{"SYSTATREC", "BBSNAME", 560, 80},
                      StringCase{"SYSTATREC", "SYSOPNAME", 654, 30}, StringCase{"SYSTATREC", "SOP", 805, 20},
                      StringCase{"SYSTATREC", "REMDEVICE", 2714, 10}, StringCase{"SYSTATREC", "LASTDATE", 5400, 8},
                      StringCase{"SYSTATREC", "SWAPPATH", 5467, 79}, StringCase{"ULREC", "NAME", 0, 40},
                      StringCase{"ULREC", "FILENAME", 41, 12}, StringCase{"ULREC", "DLPATH", 54, 40},
                      StringCase{"ULREC", "ULPATH", 95, 40}, StringCase{"ULREC", "NAMEACS", 206, 20},
                      StringCase{"ULFREC", "FILENAME", 0, 12}, StringCase{"ULFREC", "DESCRIPTION", 13, 60},
                      StringCase{"ULFREC", "STOWNER", 83, 36}, StringCase{"ULFREC", "DATE", 120, 8}),
    StringCaseName);

TEST(RecordImageTest, RawFieldsAndRangeChecks) {
  RecordImage image(SystatRecLayout());
  // The set spans 64 to 90, 27 members in 4 bytes. 'A' is 65, bit 1 of byte 0 (0x02); 'Z' is 90,
  // member 26, bit 2 of byte 3 (0x04).
  image.SetRaw("NEWAR", EncodeSet({'A', 'Z'}, 64, 90));
  EXPECT_EQ(Bytes(image.bytes().begin() + 2763, image.bytes().begin() + 2767), (Bytes{0x02, 0x00, 0x00, 0x04}));
  // Five bytes do not fit the four-byte field.
  EXPECT_THROW(image.SetRaw("NEWAR", Bytes(5, 1)), std::length_error);
  // One above the largest value in each case: 32767 for a signed 16-bit field, 255 for a single
  // byte.
  EXPECT_THROW(image.SetNumber("MAXUSERS", 32768), std::out_of_range);
  EXPECT_THROW(image.SetNumber("MAXCHAT", 256), std::out_of_range);
  // Using a setter of the wrong kind and naming an unknown field raise the same exception type.
  EXPECT_THROW(image.SetNumber("GFILEPATH", 1), std::invalid_argument);
  EXPECT_THROW(image.SetString("MAXUSERS", "x"), std::invalid_argument);
  EXPECT_THROW(image.SetNumber("NOSUCHFIELD", 1), std::invalid_argument);
}

TEST(EncodeSetTest, SetsOfTheBbsRecords) {
  EXPECT_EQ(EncodeSet({'A', 'Z'}, 64, 90), (Bytes{0x02, 0x00, 0x00, 0x04}));  // set of ACRQ
  EXPECT_EQ(EncodeSet({64}, 64, 90), (Bytes{0x01, 0x00, 0x00, 0x00}));
  // Bit n % 8 of byte n / 8: member 1 gives 0x02 in byte 0, 15 gives 0x80 in byte 1 and 23 gives
  // 0x80 in byte 2.
  EXPECT_EQ(EncodeSet({1, 15, 23}, 0, 23), (Bytes{0x02, 0x80, 0x80}));  // set of UFLAGS
  EXPECT_EQ(EncodeSet({0, 5}, 0, 5), (Bytes{0x21}));                    // set of FBFLAGS
  // A member outside the declared range is an error, although 91 would still find a free bit in
  // the fourth byte.
  EXPECT_THROW(EncodeSet({91}, 64, 90), std::out_of_range);
}

TEST(CountedStringTest, WellFormedDamagedAndEveryByteValue) {
  // Filled with a non-zero byte to show that the space after the value is overwritten with zeros,
  // not left as it was.
  Bytes field(80, 0xEE);
  PutCountedString(field, 0, 79, "C:\\BBS\\");
  Bytes expected(80, 0);
  expected[0] = 7;
  const std::string path = "C:\\BBS\\";
  std::copy(path.begin(), path.end(), expected.begin() + 1);
  EXPECT_EQ(field, expected);

  // A raw length byte above the capacity, with the rest of the field filled.
  Bytes damaged(13, 0);
  // Raw keeps the length byte as given, with no check against the capacity. Value and padding
  // together are cut at 12 characters: 4 of "FILE" and 8 of the 20 '#'.
  PutCountedString(damaged, 0, 12, CountedString::Raw(255, "FILE", std::string(20, '#')));
  EXPECT_EQ(damaged[0], 255);
  EXPECT_EQ(std::string(damaged.begin() + 1, damaged.end()), "FILE########");
  // Bytes after the value carry whatever padding is given.
  PutCountedString(damaged, 0, 12, CountedString::Raw(3, "ABC", "\x01\x02"));
  // The seven bytes after the padding are zero, so nothing of the earlier '#' run remains.
  EXPECT_EQ(damaged, (Bytes{3, 'A', 'B', 'C', 1, 2, 0, 0, 0, 0, 0, 0, 0}));

  std::string every_byte;
  // 196 to 255 makes exactly 60 bytes, the capacity of DESCRIPTION, so this checks high byte
  // values and a full field at once.
  for (int byte = 196; byte <= 255; ++byte) every_byte += static_cast<char>(byte);
  Bytes entry = EncodeEntry({"\x01\x82\xFF", every_byte, 0});
  EXPECT_EQ(entry[0], 3);
  EXPECT_EQ((Bytes{entry[1], entry[2], entry[3]}), (Bytes{0x01, 0x82, 0xFF}));
  EXPECT_EQ(entry[13], 60);
  EXPECT_EQ(std::string(entry.begin() + 14, entry.begin() + 74), every_byte);
}

TEST(RecordFileTest, ListingsAndUploadsAreRecordsInOrder) {
  const Bytes listing = EncodeListing({{"A.ZIP", "first", 10}, {"B.ZIP", "second", 20}});
  // The header takes a whole record of its own, so entry k starts at k * 146.
  ASSERT_EQ(listing.size(), 3u * 146);
  EXPECT_EQ(listing[79], 2);  // header BLOCKS: the entry count
  EXPECT_EQ(listing[80], 0);
  EXPECT_EQ(std::string(listing.begin() + 146 + 1, listing.begin() + 146 + 6), "A.ZIP");
  EXPECT_EQ(listing[146 + 79], 10);
  // Entry 2 starts at 292; its description has the length byte at 13 and the text from 14.
  EXPECT_EQ(std::string(listing.begin() + 292 + 14, listing.begin() + 292 + 20), "second");

  // This overload takes the header count as given, so 32767 can stand in front of a single entry.
  const Bytes bogus = EncodeListing(32767, {{"A.ZIP", "x", 0}});
  EXPECT_EQ(bogus.size(), 2u * 146);
  EXPECT_EQ((Bytes{bogus[79], bogus[80]}), (Bytes{0xFF, 0x7F}));

  // Unlike a listing, the uploads file has no header: area 0 starts at byte 0 and area 1 at 237.
  const Bytes uploads = EncodeUploads({{"One", "ONE", "C:\\ONE", ""}, {"Two", "TWO", "C:\\TWO\\", ""}});
  ASSERT_EQ(uploads.size(), 2u * 237);
  EXPECT_EQ(std::string(uploads.begin() + 237 + 42, uploads.begin() + 237 + 45), "TWO");
  // The length of "C:\TWO\", counting the final backslash, which is stored as given.
  EXPECT_EQ(uploads[237 + 54], 7);

  EXPECT_EQ(CutTo(uploads, 237 + 100).size(), 337u);
  // Cutting beyond the end returns the data unchanged; it never pads.
  EXPECT_EQ(CutTo(uploads, 10000), uploads);
  // One entry more than the signed 16-bit count in the header can express.
  EXPECT_THROW(EncodeListing(std::vector<EntryFields>(32768)), std::out_of_range);
}

}  // namespace
}  // namespace zundral::tools
