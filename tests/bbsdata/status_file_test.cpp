#include "bbsdata/status_file.h"

#include <gtest/gtest.h>

#include "platform/run_end.h"
#include "tests/support/program_fixture.h"
#include "tools/bbs_writer.h"

namespace zundral {
namespace {

using tools::CountedString;
using tools::EncodeStatus;

std::string AsText(const tools::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Runs GETSTATUSDAT and returns the exit code it stopped with, or -1.
int RunGetStatus(fakes::ProgramFixture& f) {
  try {
    GETSTATUSDAT(f.program);
  } catch (const RunEnd& end) {
    return end.exit_code;
  }
  return -1;
}

TEST(GetStatusDat, DataFilesPathAlwaysEndsInOneBackslash) {
  const std::string path79 = "C:\\" + std::string(76, 'G');
  const struct {
    CountedString gfilepath;
    std::string expected;
  } cases[] = {
      {"C:\\BBS\\GFILES", "C:\\BBS\\GFILES\\"},
      {"C:\\BBS\\GFILES\\", "C:\\BBS\\GFILES\\"},
      {"", "\\"},
      {path79, path79 + "\\"},  // 80 characters: no wrong name for UPLOADS.DAT
      {CountedString::Raw(200, std::string(79, 'x')), std::string(79, 'x') + "\\"},
  };
  for (const auto& c : cases) {
    fakes::ProgramFixture f;
    f.fs.AddFile("/c/BBS/STATUS.DAT", AsText(EncodeStatus(c.gfilepath)) + "trailing bytes are ignored");
    EXPECT_EQ(RunGetStatus(f), -1);
    EXPECT_EQ(f.state.GFILESPATH, c.expected);
    EXPECT_EQ(f.Output(), "");
    EXPECT_EQ(f.state.INOUTRES.value(), 0);
  }
}

TEST(GetStatusDat, MissingFileStopsWithFourLines) {
  fakes::ProgramFixture f;
  EXPECT_EQ(RunGetStatus(f), 1);
  EXPECT_EQ(f.Output(),
            "Could Not Find STATUS.DAT File...\n\nYou must run ZUNDRAL from your main BBS directory\n\n");
}

TEST(GetStatusDat, UnreadableFileStopsWithoutUsingTheRecord) {
  const std::string status = AsText(EncodeStatus("C:\\BBS\\GFILES"));
  for (int variant = 0; variant < 3; ++variant) {
    fakes::ProgramFixture f;
    if (variant == 0) f.fs.AddFile("/c/BBS/STATUS.DAT", status.substr(0, 5665));  // one byte short
    if (variant == 1) f.fs.AddDirectory("/c/BBS/STATUS.DAT");
    if (variant == 2) {
      f.fs.AddFile("/c/BBS/STATUS.DAT", status);
      f.fs.FailOpen("/c/BBS/STATUS.DAT", EACCES);
    }
    EXPECT_EQ(RunGetStatus(f), 1) << variant;
    EXPECT_EQ(f.Output(), "Could Not Read STATUS.DAT File...\n\n") << variant;
    EXPECT_EQ(f.state.GFILESPATH, "") << variant;
    EXPECT_EQ(f.fs.OpenFiles(), 0) << variant;
  }
}

TEST(GetStatusDat, FoundInAnyLetterCase) {
  fakes::ProgramFixture f;
  f.fs.AddFile("/c/BBS/status.dat", AsText(EncodeStatus("C:\\BBS\\GFILES\\")));
  EXPECT_EQ(RunGetStatus(f), -1);
  EXPECT_EQ(f.state.GFILESPATH, "C:\\BBS\\GFILES\\");
}

}  // namespace
}  // namespace zundral
