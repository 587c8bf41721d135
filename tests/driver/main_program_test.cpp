/*
 * Runs the whole program on fakes and compares its exit code and its output text. The constructor
 * of MainProgramTest lays out a small BBS in the fake file system, a test then adds areas,
 * listings or failures, and Run passes the arguments to RunZundral with the fixture's program. The
 * output gathers in the screen's sink over several runs, so a test that runs twice clears it in
 * between.
 */
#include "driver/main_program.h"

#include <gtest/gtest.h>
#include <zundral/version.h>

#include "tests/support/program_fixture.h"
#include "tools/bbs_writer.h"

namespace zundral {
namespace {

using tools::AreaFields;
using tools::EntryFields;

// Built from the byte range and not from a C string, so zero bytes inside a record do not cut the
// text short.
std::string AsText(const tools::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

constexpr const char* kTitle = "ZUNDRAL 4DOS File Description Generator For Telegard by the Zundral crew v" ZUNDRAL_VERSION "\n\n";

class MainProgramTest : public ::testing::Test {
 protected:
  explicit MainProgramTest(ConsoleMode mode = fakes::kPlainConsole) : f(mode) {
    f.fs.AddFile("/c/4DOS/4DOS.COM");
    f.fs.AddFile("/c/4DOS/4DOS.EXE");
    f.fs.AddFile("/c/BBS/STATUS.DAT", AsText(tools::EncodeStatus("C:\\BBS\\GFILES")));
    f.fs.AddFile("/c/BBS/GFILES/UPLOADS.DAT", "");
  }
  // Writes UPLOADS.DAT with one area for each name, in place of the constructor's empty file. The
  // areas share the download path C:\FILES; a test puts the listing itself at GFILES/<name>.DIR.
  void SetAreas(const std::vector<std::string>& listings) {
    std::vector<AreaFields> areas;
    for (const std::string& name : listings) {
      AreaFields area;
      area.filename = name;
      area.dlpath = "C:\\FILES";
      areas.push_back(area);
    }
    f.fs.AddFile("/c/BBS/GFILES/UPLOADS.DAT", AsText(tools::EncodeUploads(areas)));
  }
  int Run(std::vector<std::string> args = {"C:\\4DOS"}) { return RunZundral(f.program, args); }
  fakes::ProgramFixture f;
};

TEST_F(MainProgramTest, ABbsWithNoAreasEndsWithAZeroSummary) {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(f.Output(), std::string(kTitle) +
                            "ZUNDRAL Finished!\n\n"
                            "Total *.DIR Files Processed: 0\n"
                            "       Total Good Filenames: 0\n"
                            "   Total Non-Existing Files: 0\n\n");
}

TEST_F(MainProgramTest, PlannedStopsWriteNoSummary) {
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(f.Output(), std::string(kTitle) + "USAGE:   ZUNDRAL [Path to 4DOS files]\n\nEXAMPLE: ZUNDRAL C:\\4DOS\n\n");
  f.fs.Remove("/c/BBS/STATUS.DAT");
  f.screen.sink.Clear();
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(f.Output().find("Finished"), std::string::npos);
}

TEST_F(MainProgramTest, HelpAndVersionAnswerWithoutTheBanner) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_EQ(f.Output(), "USAGE:   ZUNDRAL [Path to 4DOS files]\n\nEXAMPLE: ZUNDRAL C:\\4DOS\n\n");
  f.screen.sink.Clear();
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(f.Output(), "ZUNDRAL " ZUNDRAL_VERSION "\n");
}

TEST_F(MainProgramTest, FailuresAreCountedAndEndWithExitCode2) {
  // AREA has a listing and LOST has none, which gives one processed and one unreadable listing.
  // FILE.ZIP exists, so it counts as good, but its shell run exits with 1 and the description
  // counts as not recorded.
  SetAreas({"AREA", "LOST"});
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  f.fs.AddFile("/c/BBS/GFILES/AREA.DIR", AsText(tools::EncodeListing({EntryFields{"FILE.ZIP", "d", 0}})));
  f.runner.SetDefaultResult(fakes::FakeProgramRunner::Exited(1));
  EXPECT_EQ(Run(), 2);
  const std::string out = f.Output();
  EXPECT_NE(out.find("Total *.DIR Files Processed: 1\n"
                     "       Total Good Filenames: 1\n"
                     "   Total Non-Existing Files: 0\n"
                     "  Descriptions Not Recorded: 1\n"
                     "     Unreadable *.DIR Files: 1\n\n"),
            std::string::npos)
      << out;
}

TEST_F(MainProgramTest, CountsBeyond32767AreExact) {
  std::vector<EntryFields> entries(20000, EntryFields{"GONE.ZIP", "", 0});
  f.fs.AddFile("/c/BBS/GFILES/BIG.DIR", AsText(tools::EncodeListing(entries)));
  // Naming the listing twice has it read twice: 2 * 20000 = 40000 missing files, more than a
  // signed 16-bit count can hold. Missing files alone leave the exit code at 0.
  SetAreas({"BIG", "BIG"});
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(f.Output().find("   Total Non-Existing Files: 40000\n"), std::string::npos);
}

TEST_F(MainProgramTest, AnErrorPendingAtTheBannerIsARuntimeError) {
  // The error is set before the run starts, so the message stands alone without any banner text,
  // and the code 5 becomes the exit code.
  f.state.INOUTRES.Set(5);
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(f.Output(), "Runtime error 005 at 0000:0000.\n");
}

class TerminalMainProgramTest : public MainProgramTest {
 protected:
  TerminalMainProgramTest() : MainProgramTest(fakes::kTerminalConsole) {}
};

TEST_F(TerminalMainProgramTest, BannerAndSummaryAreColouredAndTheColoursReset) {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(f.Output(),
            "\x1b[2J\x1b[H"
            "\x1b[94mZUNDRAL \x1b[97m4DOS File Description Generator For Telegard"
            "\x1b[93m by the Zundral crew \x1b[97mv" ZUNDRAL_VERSION "\r\n\r\n\x1b[0m"
            "\x1b[92mZUNDRAL Finished!\r\n\r\n"
            "\x1b[97mTotal *.DIR Files Processed: 0\r\n"
            "       Total Good Filenames: 0\r\n"
            "   Total Non-Existing Files: 0\r\n\r\n\x1b[0m");
}

TEST_F(TerminalMainProgramTest, ColoursAreResetAfterAStopInColour) {
  SetAreas({"AREA"});
  f.fs.AddFile("/c/BBS/GFILES/AREA.DIR", AsText(tools::EncodeListing({EntryFields{"GONE.ZIP", "", 0}})));
  // The break is pending before the run begins, yet it takes effect after a colour has been set.
  // The last 8 characters are "^C", CR LF and the four of the reset sequence.
  f.screen.brk.Raise();
  EXPECT_EQ(Run(), 255);
  const std::string out = f.Output();
  EXPECT_EQ(out.substr(out.size() - 8), "^C\r\n\x1b[0m");
}

}  // namespace
}  // namespace zundral
