#include "bbsdata/record_decoding.h"

#include <gtest/gtest.h>

#include <vector>

namespace zundral {
namespace {

TEST(RecordDecoding, CountedStringTakesItsLengthAndNeverLeavesTheField) {
  // A string[5] at offset 1 between two guard bytes.
  std::vector<uint8_t> record = {'!', 3, 'A', 'B', 'C', 'x', 'y', '!'};
  EXPECT_EQ(ReadString(record, StringField{1, 5}), "ABC");
  record[1] = 0;
  EXPECT_EQ(ReadString(record, StringField{1, 5}), "");
  record[1] = 255;  // damaged: above the capacity
  EXPECT_EQ(ReadString(record, StringField{1, 5}), "ABCxy");
}

TEST(RecordDecoding, Int16IsLittleEndianAndSigned) {
  const std::vector<uint8_t> record = {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(ReadInt16(record, Int16Field{1}), 0x1234);
  EXPECT_EQ(ReadInt16(record, Int16Field{3}), -1);
  EXPECT_EQ(ReadInt16(record, Int16Field{5}), 32767);
}

TEST(RecordDecoding, SetsDecodeByTheirLowestOrdinal) {
  // A set over the character codes 64..90 holding A and Z.
  const std::vector<uint8_t> acrq = {0x02, 0x00, 0x00, 0x04};
  EXPECT_EQ(DecodeSetMembers(acrq, 64, 90), (std::vector<int>{'A', 'Z'}));
  // A set over an enumeration of 24 members.
  const std::vector<uint8_t> uflags = {0x02, 0x80, 0x80};
  EXPECT_EQ(DecodeSetMembers(uflags, 0, 23), (std::vector<int>{1, 15, 23}));
}

}  // namespace
}  // namespace zundral
