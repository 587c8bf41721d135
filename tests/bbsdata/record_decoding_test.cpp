/*
 * Checks the readers of record fields on small hand-made records: a string is held to its field's
 * capacity even when its length byte claims more.
 */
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
  // The bytes 34 12 give 0x1234, FF FF gives -1 and FF 7F gives 32767; offset 1 skips the leading
  // zero.
  EXPECT_EQ(ReadInt16(record, Int16Field{1}), 0x1234);
  EXPECT_EQ(ReadInt16(record, Int16Field{3}), -1);
  EXPECT_EQ(ReadInt16(record, Int16Field{5}), 32767);
}

}  // namespace
}  // namespace zundral
