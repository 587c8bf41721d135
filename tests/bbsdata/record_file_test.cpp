/*
 * Checks reading records of one size by their number from a file in the BBS directory. Names
 * without a drive are looked up in /c/BBS, where the tests put their files through f.fs. The
 * record size is given once, at opening, and the buffers handed to Read have that same size.
 * Errors set up as errno values must come back as DOS error numbers, and f.fs.OpenFiles shows
 * whether a file was left open.
 */
#include "bbsdata/record_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <utility>

#include "tests/support/run_fixture.h"

namespace zundral {
namespace {

class RecordFileTest : public ::testing::Test {
 protected:
  // Opens a file of the BBS directory that must open.
  RecordFile OpenOrFail(std::string_view name, size_t record_size) {
    Result<RecordFile, DosError> file = RecordFile::Open(f.files, name, record_size);
    if (!file.ok()) throw std::runtime_error("cannot open " + std::string(name));
    return std::move(file).value();
  }
  // Turns success into kNone, so one EXPECT_EQ serves for the results of both Open and Read,
  // whatever value they hold.
  static DosError ErrorOf(const auto& result) { return result.ok() ? DosError::kNone : result.error(); }

  test::RunFixture f;
};

TEST_F(RecordFileTest, SizeCountsWholeRecordsAndTheStrayBytesAfterThem) {
  f.fs.AddFile("/c/BBS/EMPTY.DAT", "");
  f.fs.AddFile("/c/BBS/SHORT.DAT", std::string(236, 'x'));
  f.fs.AddFile("/c/BBS/ONE.DAT", std::string(237, 'x'));
  // 3 * 237 + 100 = 811 bytes, which must be counted as 3 records and 100 stray bytes.
  f.fs.AddFile("/c/BBS/THREE.DAT", std::string(3 * 237 + 100, 'x'));
  const struct {
    const char* name;
    int64_t records;
    int64_t stray_bytes;
  } cases[] = {{"EMPTY.DAT", 0, 0}, {"SHORT.DAT", 0, 236}, {"ONE.DAT", 1, 0}, {"THREE.DAT", 3, 100}};
  for (const auto& c : cases) {
    RecordFile file = OpenOrFail(c.name, 237);
    Result<RecordFileSize, DosError> size = file.Size();
    ASSERT_TRUE(size.ok()) << c.name;
    EXPECT_EQ(size->records, c.records) << c.name;
    EXPECT_EQ(size->stray_bytes, c.stray_bytes) << c.name;
  }
}

TEST_F(RecordFileTest, ReadsTheRecordAtItsNumber) {
  f.fs.AddFile("/c/BBS/THREE.DAT", std::string(146, 'a') + std::string(146, 'b') + std::string(146, 'c'));
  RecordFile file = OpenOrFail("THREE.DAT", 146);
  std::array<uint8_t, 146> buffer{};
  // Out of order, so a Read that merely went on from the last position would return the wrong
  // letter. Record 2 starts at byte 292 and holds 'a' + 2 = 'c'.
  for (int64_t n : {2, 0, 1}) {
    ASSERT_TRUE(file.Read(n, buffer).ok()) << n;
    EXPECT_EQ(buffer.front(), 'a' + n) << n;
    // The last byte is checked as well as the first: a start that is off by one byte would mix two
    // letters in the buffer.
    EXPECT_EQ(buffer.back(), 'a' + n) << n;
  }
}

TEST_F(RecordFileTest, ShortReadFillsTheFrontAndLeavesTheRest) {
  f.fs.AddFile("/c/BBS/HUNDRED.DAT", std::string(100, 'a'));
  RecordFile file = OpenOrFail("HUNDRED.DAT", 237);
  std::array<uint8_t, 237> buffer;
  // The filler shows which bytes Read wrote: 0 to 99 come from the file, and those from 100 on
  // must still be 'z'.
  buffer.fill('z');
  EXPECT_EQ(ErrorOf(file.Read(0, buffer)), DosError::kShortRead);
  EXPECT_EQ(buffer[99], 'a');
  EXPECT_EQ(buffer[100], 'z');
  EXPECT_EQ(buffer[236], 'z');
}

TEST_F(RecordFileTest, ARecordPastTheEndIsAShortRead) {
  f.fs.AddFile("/c/BBS/ONE.DAT", std::string(146, 'a'));
  RecordFile file = OpenOrFail("ONE.DAT", 146);
  std::array<uint8_t, 146> buffer{};
  // Record 5 starts far past the 146 bytes and record 1 exactly at their end. Record 0 is read
  // last, to show that a short read leaves the file usable.
  EXPECT_EQ(ErrorOf(file.Read(5, buffer)), DosError::kShortRead);
  EXPECT_EQ(ErrorOf(file.Read(1, buffer)), DosError::kShortRead);
  EXPECT_EQ(ErrorOf(file.Read(0, buffer)), DosError::kNone);
}

TEST_F(RecordFileTest, OpenFailuresGiveDosErrorNumbersAndLeaveNothingOpen) {
  f.fs.AddDirectory("/c/BBS/ADIR");
  f.fs.AddFile("/c/BBS/LOCKED.DAT", "x");
  f.fs.FailOpen("/c/BBS/LOCKED.DAT", EACCES);
  f.fs.AddFile("/c/BBS/BUSY.DAT", "x");
  f.fs.FailOpen("/c/BBS/BUSY.DAT", EMFILE);
  // A missing file and a missing directory before it have different errors, while a directory
  // opened as a file counts as access denied.
  const struct {
    const char* name;
    DosError error;
  } cases[] = {
      {"NONE.DAT", DosError::kFileNotFound},     {"NODIR\\X.DAT", DosError::kPathNotFound},
      {"LOCKED.DAT", DosError::kAccessDenied},   {"ADIR", DosError::kAccessDenied},
      {"BUSY.DAT", DosError::kTooManyOpenFiles}, {"Q:\\X.DAT", DosError::kInvalidDrive},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf(RecordFile::Open(f.files, c.name, 146)), c.error) << c.name;
    EXPECT_EQ(f.fs.OpenFiles(), 0) << c.name;
  }
}

TEST_F(RecordFileTest, ADeviceErrorDuringAReadFailsThatRead) {
  f.fs.AddFile("/c/BBS/BAD.DAT", std::string(300, 'a'));
  // Record 1 covers bytes 146 to 291 of 300, so the file is long enough and only the device stops
  // the read; the result must not be kShortRead.
  f.fs.FailReadAfter("/c/BBS/BAD.DAT", 200, EIO);
  RecordFile file = OpenOrFail("BAD.DAT", 146);
  std::array<uint8_t, 146> buffer{};
  EXPECT_TRUE(file.Read(0, buffer).ok());
  EXPECT_EQ(ErrorOf(file.Read(1, buffer)), DosError::kGeneralFailure);
}

TEST_F(RecordFileTest, TheFileIsClosedWhenItGoes) {
  f.fs.AddFile("/c/BBS/ONE.DAT", std::string(146, 'a'));
  {
    // The inner block ends the RecordFile's life; its destructor alone has to close the file.
    RecordFile file = OpenOrFail("ONE.DAT", 146);
    EXPECT_EQ(f.fs.OpenFiles(), 1);
  }
  EXPECT_EQ(f.fs.OpenFiles(), 0);
}

TEST_F(RecordFileTest, LongNamesAreNotCut) {
  // 90 characters are far more than a DOS name of 8 and 3 holds; a shortened name would not find
  // the file.
  const std::string dir(90, 'D');
  f.fs.AddFile("/c/BBS/" + dir + "/LIST.DIR", std::string(146, 'a'));
  EXPECT_EQ(ErrorOf(RecordFile::Open(f.files, dir + "\\LIST.DIR", 146)), DosError::kNone);
}

}  // namespace
}  // namespace zundral
