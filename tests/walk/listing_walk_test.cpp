#include "listing/listing_walk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "platform/run_end.h"
#include "tests/support/program_fixture.h"
#include "tools/bbs_writer.h"

namespace zundral {
namespace {

using tools::EntryFields;

std::string AsText(const tools::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ListingWalkTest : public ::testing::Test {
 protected:
  ListingWalkTest() : ListingWalkTest(fakes::kPlainConsole) {}
  explicit ListingWalkTest(ConsoleMode mode) : f(mode) {
    f.state.GFILESPATH = "C:\\BBS\\GFILES\\";
    f.state.DOSPATH = "C:\\4DOS";
    f.fs.AddFile("/c/4DOS/4DOS.COM");
    f.fs.AddDirectory("/c/FILES");
  }
  void WriteListing(const std::vector<EntryFields>& entries) { WriteListing(tools::EncodeListing(entries)); }
  void WriteListing(const tools::Bytes& bytes) { f.fs.AddFile("/c/BBS/GFILES/AREA.DIR", AsText(bytes)); }
  static EntryFields Entry(std::string name, std::string description = "desc") {
    EntryFields entry;
    entry.filename = std::move(name);
    entry.description = std::move(description);
    return entry;
  }
  std::vector<std::string> Arguments() const {
    std::vector<std::string> arguments;
    for (const auto& call : f.runner.calls()) arguments.push_back(call.argument);
    return arguments;
  }
  fakes::ProgramFixture f;
};

TEST_F(ListingWalkTest, ReportsPresentAndMissingFilesWithTheSignAtColumn15) {
  for (const char* name : {"FILE.ZIP", "X", "ABCDEFGH.ZIP"}) f.fs.AddFile(std::string("/c/FILES/") + name);
  WriteListing({Entry("FILE.ZIP", "A file"), Entry("X", "One"), Entry("ABCDEFGH.ZIP", "Twelve"),
                Entry("GONE.ZIP", "Gone")});
  PROCDIRFILE(f.program, "AREA", "C:\\FILES");
  EXPECT_EQ(f.Output(),
            "Processing *.DIR file: AREA.DIR\n"
            "\n"
            "  FILE.ZIP     = A file\n"
            "  X            = One\n"
            "  ABCDEFGH.ZIP = Twelve\n"
            "  GONE.ZIP     = File Does Not Actually Exist!\n"
            "\n");
  EXPECT_EQ(f.state.TOTALGOOD, 3);
  EXPECT_EQ(f.state.TOTALBAD, 1);
  EXPECT_EQ(f.state.TOTALDIRS, 1);
  ASSERT_EQ(f.runner.calls().size(), 3u);
  EXPECT_EQ(f.runner.calls()[0].program, "/c/4DOS/4DOS.COM");
  EXPECT_EQ(f.runner.calls()[0].argument, "/L:C:\\4DOS /S:N /C DESCRIBE C:\\FILES\\FILE.ZIP \"A file\"");
  EXPECT_TRUE(f.runner.calls()[0].hooks_swapped);
  EXPECT_EQ(f.runner.EventTrace(), "swap run swap swap run swap swap run swap");
}

class TerminalListingWalkTest : public ListingWalkTest {
 protected:
  TerminalListingWalkTest() : ListingWalkTest(fakes::kTerminalConsole) {}
};

TEST_F(TerminalListingWalkTest, ReportLinesAreColouredPieceByPiece) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  WriteListing({Entry("FILE.ZIP", "A file"), Entry("GONE.ZIP")});
  PROCDIRFILE(f.program, "AREA", "C:\\FILES\\");
  EXPECT_EQ(f.Output(),
            "\x1b[93mProcessing *.DIR file: AREA.DIR\r\n\r\n"
            "\x1b[97m  FILE.ZIP\x1b[37m\x1b[15G = \x1b[94mA file\r\n"
            "\x1b[97m  GONE.ZIP\x1b[37m\x1b[15G = \x1b[31mFile Does Not Actually Exist!\r\n"
            "\r\n");
}

TEST_F(ListingWalkTest, TheReportLineIsOutBeforeTheShellStarts) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  WriteListing({Entry("FILE.ZIP", "A file")});
  std::string shown_at_start;
  f.runner.OnRun([&](const fakes::FakeProgramRunner::Call&) { shown_at_start = f.screen.sink.text(); });
  PROCDIRFILE(f.program, "AREA", "C:\\FILES");
  EXPECT_NE(shown_at_start.find("  FILE.ZIP     = A file\n"), std::string::npos);
}

TEST_F(ListingWalkTest, EntriesAreCleanedBeforeTheyAreTestedAndDescribed) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  const std::string sixty = "0123456789ABCDEFGHIJ0123456789abcdefghij" + std::string(20, 'z');
  const std::string quoted = "He said \"hi\" to them" + std::string(20, '.') + "TAIL";
  const struct {
    std::string name, description, shown;
  } cases[] = {
      {"FILE    .ZIP", "Blanks inside", "Blanks inside"},
      {" FILE.ZIP ", "Blanks around", "Blanks around"},
      {"FILE.ZIP", sixty, sixty.substr(0, 40)},
      {"FILE.ZIP", quoted, "He said hi to them" + std::string(20, '.')},  // 38 characters
      {"FILE.ZIP", "", ""},
  };
  for (const auto& c : cases) {
    WriteListing({Entry(c.name, c.description)});
    f.runner = fakes::FakeProgramRunner();
    PROCDIRFILE(f.program, "AREA", "C:\\FILES");
    ASSERT_EQ(f.runner.calls().size(), 1u) << c.name;
    EXPECT_EQ(f.runner.calls()[0].argument, "/L:C:\\4DOS /S:N /C DESCRIBE C:\\FILES\\FILE.ZIP \"" + c.shown + "\"");
  }
  EXPECT_NE(f.Output().find("  FILE.ZIP     = " + sixty.substr(0, 40) + "\n"), std::string::npos);
}

TEST_F(ListingWalkTest, DownloadPathGetsOneTrailingBackslash) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  f.fs.AddFile("/FILE.ZIP");
  const struct {
    std::string dlpath, used;
  } cases[] = {{"C:\\FILES", "C:\\FILES\\"}, {"C:\\FILES\\", "C:\\FILES\\"}, {"", "\\"}};
  for (const auto& c : cases) {
    WriteListing({Entry("FILE.ZIP", "one"), Entry("FILE.ZIP", "two")});
    f.runner = fakes::FakeProgramRunner();
    PROCDIRFILE(f.program, "AREA", c.dlpath);
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"/L:C:\\4DOS /S:N /C DESCRIBE " + c.used + "FILE.ZIP \"one\"",
                                                     "/L:C:\\4DOS /S:N /C DESCRIBE " + c.used + "FILE.ZIP \"two\""}));
  }
}

TEST_F(ListingWalkTest, ACountOfZeroOrLessMeansNoEntries) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  for (int16_t count : {0, -1, -32768}) {
    f.screen.sink.Clear();
    WriteListing(tools::EncodeListing(count, {Entry("FILE.ZIP")}));
    PROCDIRFILE(f.program, "AREA", "C:\\FILES");
    EXPECT_EQ(f.Output(), "Processing *.DIR file: AREA.DIR\n\n\n") << count;
  }
  EXPECT_EQ(f.state.TOTALDIRS, 3);
  EXPECT_EQ(f.state.TOTALGOOD + f.state.TOTALBAD, 0);
  EXPECT_TRUE(f.runner.calls().empty());
}

TEST_F(ListingWalkTest, NamesThatCannotNameAFileOfTheAreaAreReportedMissing) {
  // Each of these would be found on disk if it were looked up as written.
  f.fs.AddFile("/c/X");
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  f.fs.AddFile("/c/FILES/SUB/F");
  f.fs.AddFile("/c/FILES/Q\"UOTE");
  f.fs.AddFile("/c/FILES/D.ZIP\t");
  const std::vector<std::string> names = {"..\\..\\X", "*.*", "FILE.?IP", "", ".", "..", "SUB\\F", "SUB/F", "C:\\X",
                                          "Q\"UOTE", "D.ZIP\t"};
  std::vector<EntryFields> entries;
  for (const std::string& name : names) entries.push_back(Entry(name));
  WriteListing(entries);
  PROCDIRFILE(f.program, "AREA", "C:\\FILES");
  EXPECT_TRUE(f.runner.calls().empty());
  EXPECT_EQ(f.state.TOTALBAD, static_cast<int64_t>(names.size()));
  EXPECT_EQ(f.state.TOTALGOOD, 0);
  EXPECT_NE(f.Output().find("  ..\\..\\X      = File Does Not Actually Exist!\n"), std::string::npos);
}

// The shell must read back the very path that was tested: a download path
// with a quote or a control byte, or one beginning with a blank, is none it
// can carry.
TEST_F(ListingWalkTest, DownloadPathsTheCommandLineCannotCarryAreNotDescribed) {
  f.fs.AddFile("/c/BBS/ FILES/X.ZIP");
  f.fs.AddFile("/c/FI\"LES/X.ZIP");
  f.fs.AddFile("/c/FI\tLES/X.ZIP");
  f.fs.AddFile("/c/MY FILES/X.ZIP");
  WriteListing({Entry("X.ZIP")});
  for (const char* dlpath : {" FILES", "C:\\FI\"LES", "C:\\FI\tLES"}) PROCDIRFILE(f.program, "AREA", dlpath);
  EXPECT_TRUE(f.runner.calls().empty());
  EXPECT_EQ(f.state.TOTALBAD, 3);
  PROCDIRFILE(f.program, "AREA", "C:\\MY FILES");  // a blank inside is carried
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"/L:C:\\4DOS /S:N /C DESCRIBE C:\\MY FILES\\X.ZIP \"desc\""}));
}

TEST_F(ListingWalkTest, AListingThatCannotBeReadWholeIsReportedAndNotCounted) {
  const tools::Bytes two_entries = tools::EncodeListing(3, {Entry("ONE.ZIP"), Entry("TWO.ZIP")});
  const struct {
    const char* label;
    std::optional<tools::Bytes> bytes;
    std::string reported;  // entry lines before the failure
  } cases[] = {
      {"missing", std::nullopt, ""},
      {"empty", tools::Bytes{}, ""},
      {"short header", tools::CutTo(two_entries, 145), ""},
      {"fewer entries than counted", two_entries, "  ONE.ZIP      = File Does Not Actually Exist!\n"
                                                  "  TWO.ZIP      = File Does Not Actually Exist!\n"},
  };
  for (const auto& c : cases) {
    f.fs.Remove("/c/BBS/GFILES/AREA.DIR");
    if (c.bytes) WriteListing(*c.bytes);
    f.screen.sink.Clear();
    f.state = ProgramState();
    f.state.GFILESPATH = "C:\\BBS\\GFILES\\";
    PROCDIRFILE(f.program, "AREA", "C:\\FILES");
    EXPECT_EQ(f.Output(), "Processing *.DIR file: AREA.DIR\n\n" + c.reported +
                              "Could not read C:\\BBS\\GFILES\\AREA.DIR\n\n")
        << c.label;
    EXPECT_EQ(f.state.TOTALDIRS, 0) << c.label;
    EXPECT_EQ(f.state.unreadable_dir_files, 1) << c.label;
    EXPECT_EQ(f.state.INOUTRES.value(), 0) << c.label;
    EXPECT_EQ(f.fs.OpenFiles(), 0) << c.label;
  }
}

TEST_F(ListingWalkTest, AnErrorPendingBeforeTheWalkHidesOnlyItsLines) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  WriteListing({Entry("FILE.ZIP"), Entry("GONE.ZIP")});
  f.state.INOUTRES.Set(5);
  PROCDIRFILE(f.program, "AREA", "C:\\FILES");
  EXPECT_EQ(f.Output(), "");
  EXPECT_EQ(f.state.TOTALGOOD, 1);
  EXPECT_EQ(f.state.TOTALBAD, 1);
  EXPECT_EQ(f.state.TOTALDIRS, 1);
  EXPECT_EQ(f.runner.calls().size(), 1u);
  EXPECT_EQ(f.state.INOUTRES.value(), 5);
}

TEST_F(ListingWalkTest, AShellThatFailsIsReportedAndTheFileStaysCounted) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  const struct {
    ExecResult result;
    std::string line;
  } cases[] = {
      {fakes::FakeProgramRunner::NotStarted(EACCES),
       "  Description not recorded: cannot start C:\\4DOS\\4DOS.COM (Permission denied)\n"},
      {fakes::FakeProgramRunner::Exited(2), "  Description not recorded: shell ended with exit code 2\n"},
      {fakes::FakeProgramRunner::Signaled(SIGKILL), "  Description not recorded: shell ended by signal 9 (Killed)\n"},
      {fakes::FakeProgramRunner::Exited(0), ""},
  };
  for (const auto& c : cases) {
    WriteListing({Entry("FILE.ZIP", "d")});
    f.screen.sink.Clear();
    f.state.descriptions_not_recorded = 0;
    f.runner.QueueResult(c.result);
    PROCDIRFILE(f.program, "AREA", "C:\\FILES");
    EXPECT_EQ(f.Output(), "Processing *.DIR file: AREA.DIR\n\n  FILE.ZIP     = d\n" + c.line + "\n");
    EXPECT_EQ(f.state.descriptions_not_recorded, c.line.empty() ? 0 : 1);
  }
  EXPECT_EQ(f.state.TOTALGOOD, 4);
}

TEST_F(ListingWalkTest, AShellMissingFromItsDirectoryIsNotStarted) {
  f.fs.Remove("/c/4DOS/4DOS.COM");
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  WriteListing({Entry("FILE.ZIP", "d")});
  PROCDIRFILE(f.program, "AREA", "C:\\FILES");
  EXPECT_TRUE(f.runner.calls().empty());
  EXPECT_NE(f.Output().find("cannot start C:\\4DOS\\4DOS.COM (No such file or directory)"), std::string::npos);
}

TEST_F(ListingWalkTest, AShellKilledByCtrlCEndsTheRunAtTheNextWrite) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  f.fs.AddFile("/c/FILES/NEXT.ZIP");
  WriteListing({Entry("FILE.ZIP"), Entry("NEXT.ZIP")});
  f.runner.QueueResult(fakes::FakeProgramRunner::Signaled(SIGINT));
  try {
    PROCDIRFILE(f.program, "AREA", "C:\\FILES");
    FAIL() << "the run went on";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.exit_code, 255);
  }
  EXPECT_EQ(f.runner.calls().size(), 1u);
  const std::string out = f.Output();
  EXPECT_EQ(out.substr(out.size() - 3), "^C\n");
  EXPECT_EQ(out.find("NEXT.ZIP"), std::string::npos);
  EXPECT_EQ(out.find("not recorded"), std::string::npos);
}

}  // namespace
}  // namespace zundral
