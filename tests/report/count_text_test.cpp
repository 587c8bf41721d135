/*
 * Checks the text form of counts: commas between groups of three digits, up to both ends of
 * int64_t, and the choice of noun after the grouped number.
 */
#include "report/count_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zundral {
namespace {

// The sign does not count as a digit: -999 gets no comma. The lowest int64_t has no positive
// counterpart, so code that simply negated it would overflow.
TEST(CountTextTest, GroupsDigitsInThreesWithCommas) {
  const struct {
    int64_t n;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {1204, "1,204"},
      {12345, "12,345"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {-1, "-1"},
      {-999, "-999"},
      {-12345, "-12,345"},
      {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithThousandsSeparators(c.n), c.text) << c.n;
}

TEST(CountTextTest, TheNounIsSingularForOneOnly) {
  EXPECT_EQ(CountOf(0, "file", "files"), "0 files");
  EXPECT_EQ(CountOf(1, "file", "files"), "1 file");
  EXPECT_EQ(CountOf(2, "listing", "listings"), "2 listings");
  EXPECT_EQ(CountOf(1204, "file", "files"), "1,204 files");
}

}  // namespace
}  // namespace zundral
