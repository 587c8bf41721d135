#include "bbsdata/record_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>

#include "tests/support/program_fixture.h"

namespace zundral {
namespace {

class RecordFileTest : public ::testing::Test {
 protected:
  RecordFile NewFile() { return RecordFile(f.dos, f.state.INOUTRES); }
  PendingIoError& io() { return f.state.INOUTRES; }
  fakes::ProgramFixture f;
};

TEST_F(RecordFileTest, SizeCountsWholeRecordsOnly) {
  f.fs.AddFile("/c/BBS/EMPTY.DAT", "");
  f.fs.AddFile("/c/BBS/SHORT.DAT", std::string(236, 'x'));
  f.fs.AddFile("/c/BBS/THREE.DAT", std::string(3 * 237 + 100, 'x'));
  for (auto [name, records] : {std::pair{"EMPTY.DAT", 0}, {"SHORT.DAT", 0}, {"THREE.DAT", 3}}) {
    RecordFile file = NewFile();
    file.Bind(name);
    ASSERT_TRUE(file.OpenForReading(237)) << name;
    EXPECT_EQ(file.SizeInRecords(), records) << name;
  }
  EXPECT_EQ(io().value(), 0);
}

TEST_F(RecordFileTest, ShortReadFillsTheFrontAndLeavesTheRest) {
  f.fs.AddFile("/c/BBS/HUNDRED.DAT", std::string(100, 'a'));
  RecordFile file = NewFile();
  file.Bind("HUNDRED.DAT");
  ASSERT_TRUE(file.OpenForReading(237));
  std::array<uint8_t, 237> buffer;
  buffer.fill('z');
  EXPECT_FALSE(file.Read(buffer));
  EXPECT_EQ(io().value(), 100);
  EXPECT_EQ(buffer[99], 'a');
  EXPECT_EQ(buffer[100], 'z');
  EXPECT_EQ(buffer[236], 'z');
}

TEST_F(RecordFileTest, SeekPastTheEndIsAcceptedAndTheReadFails) {
  f.fs.AddFile("/c/BBS/ONE.DAT", std::string(146, 'a'));
  RecordFile file = NewFile();
  file.Bind("ONE.DAT");
  ASSERT_TRUE(file.OpenForReading(146));
  EXPECT_TRUE(file.Seek(5));
  EXPECT_EQ(io().value(), 0);
  std::array<uint8_t, 146> buffer{};
  EXPECT_FALSE(file.Read(buffer));
  EXPECT_EQ(io().value(), 100);
}

TEST_F(RecordFileTest, AFailedOpenLeavesTheFileClosed) {
  RecordFile file = NewFile();
  file.Bind("MISSING.DAT");
  EXPECT_FALSE(file.OpenForReading(146));
  EXPECT_EQ(io().Take(), 2);
  std::array<uint8_t, 146> buffer;
  buffer.fill('z');
  EXPECT_FALSE(file.Read(buffer));
  EXPECT_EQ(io().Take(), 103);
  EXPECT_EQ(buffer[0], 'z');
  EXPECT_EQ(file.SizeInRecords(), 0);
  EXPECT_EQ(io().Take(), 103);
  EXPECT_FALSE(file.Seek(0));
  EXPECT_EQ(io().Take(), 103);
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(io().Take(), 103);
}

TEST_F(RecordFileTest, OnlyTakingClearsThePendingError) {
  f.fs.AddFile("/c/BBS/GOOD.DAT", std::string(146, 'a'));
  RecordFile missing = NewFile();
  missing.Bind("NONE.DAT");
  missing.OpenForReading(146);
  RecordFile good = NewFile();
  good.Bind("GOOD.DAT");
  EXPECT_TRUE(good.OpenForReading(146));
  std::array<uint8_t, 146> buffer{};
  EXPECT_TRUE(good.Read(buffer));
  EXPECT_TRUE(good.Close());
  EXPECT_EQ(io().Take(), 2);
  EXPECT_EQ(io().Take(), 0);
}

TEST_F(RecordFileTest, OpenFailuresGiveDosErrorNumbers) {
  f.fs.AddDirectory("/c/BBS/ADIR");
  f.fs.AddFile("/c/BBS/LOCKED.DAT", "x");
  f.fs.FailOpen("/c/BBS/LOCKED.DAT", EACCES);
  f.fs.AddFile("/c/BBS/BUSY.DAT", "x");
  f.fs.FailOpen("/c/BBS/BUSY.DAT", EMFILE);
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"NONE.DAT", 2},          {"NODIR\\X.DAT", 3}, {"LOCKED.DAT", 5},
      {"BUSY.DAT", 4},          {"Q:\\X.DAT", 15},
  };
  for (const auto& c : cases) {
    RecordFile file = NewFile();
    file.Bind(c.name);
    EXPECT_FALSE(file.OpenForReading(146)) << c.name;
    EXPECT_EQ(io().Take(), c.code) << c.name;
    EXPECT_FALSE(file.is_open()) << c.name;
  }
}

TEST_F(RecordFileTest, ADeviceErrorDuringAReadIsPending) {
  f.fs.AddFile("/c/BBS/BAD.DAT", std::string(300, 'a'));
  f.fs.FailReadAfter("/c/BBS/BAD.DAT", 200, EIO);
  RecordFile file = NewFile();
  file.Bind("BAD.DAT");
  ASSERT_TRUE(file.OpenForReading(146));
  std::array<uint8_t, 146> buffer{};
  EXPECT_TRUE(file.Read(buffer));
  EXPECT_FALSE(file.Read(buffer));
  EXPECT_GE(io().Take(), 150);
}

TEST_F(RecordFileTest, LongNamesAreNotCut) {
  const std::string dir(90, 'D');
  f.fs.AddFile("/c/BBS/" + dir + "/LIST.DIR", std::string(146, 'a'));
  RecordFile file = NewFile();
  file.Bind(dir + "\\LIST.DIR");
  EXPECT_TRUE(file.OpenForReading(146));
}

}  // namespace
}  // namespace zundral
