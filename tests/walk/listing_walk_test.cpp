#include "walk/listing_walk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "command_tail/command_tail.h"
#include "tests/support/run_fixture.h"
#include "tools/bbs_writer.h"
#include "report/missing_only_report.h"
#include "report/note_lines_report.h"
#include "descript_ion/descript_ion_refusal.h"
#include "walk/description_check.h"
#include "walk/shared_line_check.h"

namespace zundral {
namespace {

using tools::EntryFields;

// Gives each test a shell program and an empty download directory, so that an entry's fate depends
// on the files the test itself adds. The console mode is fixed at construction, which is why the
// terminal tests need a derived fixture.
class ListingWalkTest : public ::testing::Test {
 protected:
  ListingWalkTest() : ListingWalkTest(test::kPlainConsole) {}
  explicit ListingWalkTest(ConsoleMode mode) : f(mode) {
    f.fs.AddFile("/c/4DOS/4DOS.COM");
    f.fs.AddDirectory("/c/FILES");
  }
  void WriteListing(const std::vector<EntryFields>& entries) { WriteListing(tools::EncodeListing(entries)); }
  // Takes raw bytes, for listings that are cut short or whose count does not fit their entries.
  // Writing again replaces the listing of the walk before.
  void WriteListing(const tools::Bytes& bytes) { f.fs.AddFile("/c/BBS/GFILES/AREA.DIR", bytes); }
  // Walks AREA.DIR of an area whose files lie in the download path.
  void Walk(std::string download_path) {
    // A walk that was stopped fails the test here; tests that expect a stop call WalkListing
    // themselves.
    const WalkStatus walked =
        WalkListing(f.settings, f.tools, f.counts, FileArea{"AREA", std::move(download_path), false});
    EXPECT_TRUE(walked.ok());
  }
  RunCounts& counts() { return f.counts; }
  // The command tail the shell in C:\4DOS gets for a file.
  static std::string Tail(const std::string& file_path, const std::string& description) {
    // Uses the program's own builder, so a comparison checks which path and description were
    // handed over. The literal format is pinned in the DescriptionCommand tests.
    return BuildDescribeCommandTail("C:\\4DOS", file_path, description);
  }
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
  test::RunFixture f;
};

TEST_F(ListingWalkTest, ReportsPresentAndMissingFilesWithTheSignAtColumn15) {
  for (const char* name : {"FILE.ZIP", "X", "ABCDEFGH.ZIP"}) f.fs.AddFile(std::string("/c/FILES/") + name);
  // Two blanks and a name of twelve characters fill columns 1 to 14, so " = " begins at column 15.
  // The one-letter name X needs 11 blanks of padding to get there.
  WriteListing(
      {Entry("FILE.ZIP", "A file"), Entry("X", "One"), Entry("ABCDEFGH.ZIP", "Twelve"), Entry("GONE.ZIP", "Gone")});
  Walk("C:\\FILES");
  EXPECT_EQ(f.Output(),
            "Processing *.DIR file: AREA.DIR\n"
            "\n"
            "  FILE.ZIP     = A file\n"
            "  X            = One\n"
            "  ABCDEFGH.ZIP = Twelve\n"
            "  GONE.ZIP     = File Does Not Actually Exist!\n"
            "\n");
  EXPECT_EQ(counts().present_files, 3);
  EXPECT_EQ(counts().missing_files, 1);
  EXPECT_EQ(counts().listings_processed, 1);
  // One shell for each present file and none for GONE.ZIP. The check must end the test on failure,
  // since the next lines index into the calls.
  ASSERT_EQ(f.runner.calls().size(), 3u);
  // The program is started by its host path, while the paths in its arguments stay DOS paths.
  EXPECT_EQ(f.runner.calls()[0].program, "/c/4DOS/4DOS.COM");
  EXPECT_EQ(f.runner.calls()[0].argument, Tail("C:\\FILES\\FILE.ZIP", "A file"));
}

class TerminalListingWalkTest : public ListingWalkTest {
 protected:
  TerminalListingWalkTest() : ListingWalkTest(test::kTerminalConsole) {}
};

TEST_F(TerminalListingWalkTest, ReportLinesAreColouredPieceByPiece) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  WriteListing({Entry("FILE.ZIP", "A file"), Entry("GONE.ZIP")});
  Walk("C:\\FILES\\");
  // On a terminal the sign is placed by a move to column 15 instead of padding, and lines end in
  // CR LF. Both entries have a white name and a grey sign; only the last piece differs, light blue
  // for a description and red for a missing file.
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
  // The text is taken from the sink while the shell is running, so a line still held back at that
  // moment would not be in it.
  f.runner.OnRun([&](const test::FakeProgramRunner::Call&) { shown_at_start = f.screen.sink.text(); });
  Walk("C:\\FILES");
  EXPECT_NE(shown_at_start.find("  FILE.ZIP     = A file\n"), std::string::npos);
}

TEST_F(ListingWalkTest, EntriesAreCleanedBeforeTheyAreTestedAndDescribed) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  // The first 40 characters hold no z, so a z in the result would mean that the description was
  // not cut.
  const std::string sixty = "0123456789ABCDEFGHIJ0123456789abcdefghij" + std::string(20, 'z');
  // The cut to 40 comes before the quotes are dropped: 20 characters and 20 dots are kept, then
  // two quotes go and 38 remain. In the other order the text would end in "TA".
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
    // A fresh runner makes calls()[0] the call of this case.
    f.runner = test::FakeProgramRunner();
    Walk("C:\\FILES");
    // Holds for the empty description too: the shell is still started, with an empty pair of
    // quotes.
    ASSERT_EQ(f.runner.calls().size(), 1u) << c.name;
    EXPECT_EQ(f.runner.calls()[0].argument, Tail("C:\\FILES\\FILE.ZIP", c.shown));
  }
  // The screen was not cleared between the cases, so the line of the 40-character case is still
  // there. It shows that report and shell get the same cut text.
  EXPECT_NE(f.Output().find("  FILE.ZIP     = " + sixty.substr(0, 40) + "\n"), std::string::npos);
}

TEST_F(ListingWalkTest, DownloadPathGetsOneTrailingBackslash) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  f.fs.AddFile("/c/FILE.ZIP");  // "\\" is the root of the current drive
  const struct {
    std::string dlpath, used;
  } cases[] = {{"C:\\FILES", "C:\\FILES\\"}, {"C:\\FILES\\", "C:\\FILES\\"}, {"", "\\"}};
  for (const auto& c : cases) {
    // Two entries, because a backslash added once per entry instead of once per area would show
    // only in the second path.
    WriteListing({Entry("FILE.ZIP", "one"), Entry("FILE.ZIP", "two")});
    f.runner = test::FakeProgramRunner();
    Walk(c.dlpath);
    EXPECT_EQ(Arguments(),
              (std::vector<std::string>{Tail(c.used + "FILE.ZIP", "one"), Tail(c.used + "FILE.ZIP", "two")}));
  }
}

// The header's count is the DOS program's: 0 or less reads no entry, and
// records after the counted ones are never read. The report stays the DOS
// program's; a note on standard error says what was left unread, once.
TEST_F(ListingWalkTest, EntryRecordsTheHeaderDoesNotCountAreNotReadButNamed) {
  for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP"}) f.fs.AddFile(std::string("/c/FILES/") + name);
  std::vector<std::string> notes;
  NoteLinesReport with_notes(f.report, [&](const std::string& line) { notes.push_back(line); });
  WalkTools tools{f.files, f.describe, f.stop, with_notes};
  const std::string names[] = {"A.ZIP", "B.ZIP", "C.ZIP"};
  const std::string descriptions[] = {"a", "b", "c"};
  std::vector<EntryFields> three;
  for (int n = 0; n < 3; ++n) three.push_back(Entry(names[n], descriptions[n]));
  const std::string note_start = "zundral: C:\\BBS\\GFILES\\AREA.DIR: its header counts ";
  const struct {
    int16_t count;
    size_t records;    // entry records written after the header
    size_t stray = 0;  // bytes of a record cut short after them
    std::string note;  // after note_start; empty: none
  } cases[] = {
      {0, 1, 0, "0 entries but 1 entry record follows; it is not read"},
      {0, 3, 0, "0 entries but 3 entry records follow; they are not read"},
      {-1, 2, 0, "-1 entries but 2 entry records follow; they are not read"},
      {-32768, 3, 0, "-32,768 entries but 3 entry records follow; they are not read"},
      {1, 3, 0, "1 entry but 3 entry records follow; the last 2 are not read"},
      {2, 3, 0, "2 entries but 3 entry records follow; the last one is not read"},
      {3, 3, 0, ""},
      {0, 0, 0, ""},
      {-1, 0, 0, ""},
      {2, 2, 100, ""},  // a record cut short is no entry record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.records));
    f.screen.sink.Clear();
    notes.clear();
    f.runner = test::FakeProgramRunner();
    counts() = RunCounts();
    tools::Bytes bytes = tools::EncodeListing(
        c.count, std::vector<EntryFields>(three.begin(), three.begin() + static_cast<std::ptrdiff_t>(c.records)));
    bytes.resize(bytes.size() + c.stray, 'x');
    WriteListing(bytes);
    EXPECT_TRUE(WalkListing(f.settings, tools, counts(), FileArea{"AREA", "C:\\FILES", false}).ok());
    std::string reported;
    std::vector<std::string> described;
    for (int n = 0; n < c.count && n < static_cast<int>(c.records); ++n) {
      reported += "  " + names[n] + "        = " + descriptions[n] + "\n";
      described.push_back(Tail("C:\\FILES\\" + names[n], descriptions[n]));
    }
    EXPECT_EQ(f.Output(), "Processing *.DIR file: AREA.DIR\n\n" + reported + "\n");
    EXPECT_EQ(Arguments(), described);
    EXPECT_EQ(notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{note_start + c.note});
    EXPECT_EQ(counts().listings_processed, 1);
    EXPECT_FALSE(counts().HadFailures());
  }
}

TEST_F(ListingWalkTest, NamesThatCannotNameAFileOfTheAreaAreReportedMissing) {
  // Each of these would be found on disk if it were looked up as written.
  f.fs.AddFile("/c/X");
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  f.fs.AddFile("/c/FILES/SUB/F");
  f.fs.AddFile("/c/FILES/Q\"UOTE");
  f.fs.AddFile("/c/FILES/D.ZIP\t");
  // Separators and a drive letter could lead out of the download directory, wildcards do not name
  // one file, and the empty name and the dots name a directory. A quote or a tab cannot be carried
  // on the shell's command line.
  const std::vector<std::string> names = {"..\\..\\X", "*.*",   "FILE.?IP", "",        ".",      "..",
                                          "SUB\\F",    "SUB/F", "C:\\X",    "Q\"UOTE", "D.ZIP\t"};
  std::vector<EntryFields> entries;
  for (const std::string& name : names) entries.push_back(Entry(name));
  WriteListing(entries);
  Walk("C:\\FILES");
  EXPECT_TRUE(f.runner.calls().empty());
  EXPECT_EQ(counts().missing_files, static_cast<int64_t>(names.size()));
  EXPECT_EQ(counts().present_files, 0);
  // A refused name is still shown as it was listed, with the usual padding.
  EXPECT_NE(f.Output().find("  ..\\..\\X      = File Does Not Actually Exist!\n"), std::string::npos);
}

// A drive with no files (D: not mapped, E: mapped to no directory) says
// nothing about whether a file exists: its files are neither present nor
// missing, whatever their names, and fail the run. --missing-only says
// once for a listing that all of its files are on such a drive.
TEST_F(ListingWalkTest, FilesOnADriveWithoutFilesAreNeitherPresentNorMissing) {
  f.environment.Set("ZUNDRAL_DRIVE_E", "/e");
  DosPathTranslator paths(f.fs, DriveMapFromVariables(f.environment),
                          [this](const std::string& line) { f.warnings.push_back(line); });
  DosFiles files(paths, f.fs);
  MissingOnlyReport filter(f.report);
  for (const bool missing_only : {false, true}) {
    SCOPED_TRACE(missing_only ? "--missing-only" : "full report");
    f.screen.sink.Clear();
    counts() = RunCounts();
    WalkTools tools{files, f.describe, f.stop, missing_only ? static_cast<WalkReport&>(filter) : f.report};
    WriteListing({Entry("A.ZIP"), Entry("*.*")});
    for (const char* download_path : {"D:\\FILES", "e:\\"})
      EXPECT_TRUE(WalkListing(f.settings, tools, counts(), FileArea{"AREA", download_path, false}).ok());
    if (missing_only)
      EXPECT_EQ(f.Output(),
                "Processing *.DIR file: AREA.DIR\n\n"
                "  All 2 files: Drive D: Not Mapped\n\n"
                "Processing *.DIR file: AREA.DIR\n\n"
                "  All 2 files: Drive E: Not Mapped\n\n");
    else
      EXPECT_EQ(f.Output(),
                "Processing *.DIR file: AREA.DIR\n\n"
                "  A.ZIP        = Drive D: Not Mapped\n"
                "  *.*          = Drive D: Not Mapped\n\n"
                "Processing *.DIR file: AREA.DIR\n\n"
                "  A.ZIP        = Drive E: Not Mapped\n"
                "  *.*          = Drive E: Not Mapped\n\n");
    EXPECT_EQ(counts().files_on_unmapped_drives, 4);
    EXPECT_EQ(counts().missing_files + counts().present_files, 0);
    EXPECT_EQ(counts().listings_processed, 2);
    EXPECT_TRUE(counts().HadFailures());
    EXPECT_TRUE(f.runner.calls().empty());
  }
  // Said once per drive and run.
  EXPECT_EQ(f.warnings, (std::vector<std::string>{
                            "zundral: drive D: is not mapped; set ZUNDRAL_DRIVE_D to its directory or name the "
                            "board's DOSBox configuration with --dosbox-conf",
                            "zundral: ZUNDRAL_DRIVE_E=/e does not exist; drive E: is taken as not mapped",
                        }));
}

// A download directory whose names cannot be read: its files are neither
// present nor missing, each says why, and the run fails. A file its exact
// name finds is present all the same. --missing-only says it once for a
// listing whose every file is in that directory, and per file for one with
// a file present.
TEST_F(ListingWalkTest, FilesInADirectoryThatCannotBeSearchedAreNeitherPresentNorMissing) {
  f.fs.AddFile("/c/LOCKED/FOUND.ZIP");
  f.fs.FailListing("/c/LOCKED", EACCES);
  f.fs.AddOther("/c/LOOP");
  f.fs.FailListing("/c/LOOP", ELOOP);
  MissingOnlyReport filter(f.report);
  for (const bool missing_only : {false, true}) {
    SCOPED_TRACE(missing_only ? "--missing-only" : "full report");
    f.screen.sink.Clear();
    counts() = RunCounts();
    WalkTools tools{f.files, f.describe, f.stop, missing_only ? static_cast<WalkReport&>(filter) : f.report};
    WriteListing({Entry("FOUND.ZIP", "Found"), Entry("other.zip")});
    for (const char* download_path : {"C:\\LOCKED", "C:\\LOOP"})
      EXPECT_TRUE(WalkListing(f.settings, tools, counts(), FileArea{"AREA", download_path, false}).ok());
    EXPECT_EQ(f.Output(), std::string("Processing *.DIR file: AREA.DIR\n\n") +
                              (missing_only ? "" : "  FOUND.ZIP    = Found\n") +
                              "  other.zip    = Directory Not Searchable: Permission denied\n\n"
                              "Processing *.DIR file: AREA.DIR\n\n" +
                              (missing_only ? "  All 2 files: Directory Not Searchable: /c/LOOP: Too many levels of "
                                              "symbolic links\n\n"
                                            : "  FOUND.ZIP    = Directory Not Searchable: Too many levels of symbolic "
                                              "links\n"
                                              "  other.zip    = Directory Not Searchable: Too many levels of symbolic "
                                              "links\n\n"));
    EXPECT_EQ(counts().files_in_unsearchable_directories, 3);
    EXPECT_EQ(counts().present_files, 1);
    EXPECT_EQ(counts().missing_files, 0);
    EXPECT_EQ(counts().listings_processed, 2);
    EXPECT_TRUE(counts().HadFailures());
  }
  // Said once per directory and run.
  EXPECT_EQ(f.warnings, (std::vector<std::string>{
                            "zundral: cannot search directory /c/LOCKED: Permission denied",
                            "zundral: cannot search directory /c/LOOP: Too many levels of symbolic links",
                        }));
}

// A final dot is no part of a DOS name: the listed name finds the file
// either way, and the shell gets the name as listed.
TEST_F(ListingWalkTest, ANameWithAFinalDotFindsTheFileWithout) {
  // Both directions are tried: the dot is in the listing and not on disk for README, and on disk
  // but not in the listing for NODOT.
  f.fs.AddFile("/c/FILES/README");
  f.fs.AddFile("/c/FILES/NODOT.");
  WriteListing({Entry("README.", "r"), Entry("NODOT", "n")});
  Walk("C:\\FILES");
  EXPECT_EQ(counts().present_files, 2);
  EXPECT_EQ(Arguments(), (std::vector<std::string>{Tail("C:\\FILES\\README.", "r"), Tail("C:\\FILES\\NODOT", "n")}));
}

// The shell must read back the very path that was tested: a download path
// with a quote or a control byte, or one beginning with a blank, is none it
// can carry.
TEST_F(ListingWalkTest, DownloadPathsTheCommandLineCannotCarryAreNotDescribed) {
  // Each path has its file on disk, so a missing report below comes from the refusal of the path
  // and not from an absent file.
  f.fs.AddFile("/c/BBS/ FILES/X.ZIP");
  f.fs.AddFile("/c/FI\"LES/X.ZIP");
  f.fs.AddFile("/c/FI\tLES/X.ZIP");
  f.fs.AddFile("/c/MY FILES/X.ZIP");
  WriteListing({Entry("X.ZIP")});
  for (const char* dlpath : {" FILES", "C:\\FI\"LES", "C:\\FI\tLES"}) Walk(dlpath);
  EXPECT_TRUE(f.runner.calls().empty());
  // Refused paths count as missing files, not as descriptions that were not recorded.
  EXPECT_EQ(counts().missing_files, 3);
  Walk("C:\\MY FILES");  // a blank inside is carried
  EXPECT_EQ(Arguments(), (std::vector<std::string>{Tail("C:\\MY FILES\\X.ZIP", "desc")}));
}

TEST_F(ListingWalkTest, AListingThatCannotBeReadWholeIsReportedAndNotCounted) {
  // The header promises three entries and two follow, so the read fails only after both have been
  // handed on.
  const tools::Bytes two_entries = tools::EncodeListing(3, {Entry("ONE.ZIP"), Entry("TWO.ZIP")});
  const struct {
    const char* label;
    std::optional<tools::Bytes> bytes;
    std::string reported;  // entry lines before the failure
  } cases[] = {
      {"missing", std::nullopt, ""},
      {"empty", tools::Bytes{}, ""},
      {"short header", tools::CutTo(two_entries, 145), ""},
      {"fewer entries than counted", two_entries,
       "  ONE.ZIP      = File Does Not Actually Exist!\n"
       "  TWO.ZIP      = File Does Not Actually Exist!\n"},
  };
  for (const auto& c : cases) {
    // Leaves nothing behind from the case before; the "missing" case depends on it.
    f.fs.Remove("/c/BBS/GFILES/AREA.DIR");
    if (c.bytes) WriteListing(*c.bytes);
    f.screen.sink.Clear();
    counts() = RunCounts();
    Walk("C:\\FILES");
    // Entries are reported as they are read: the two whole ones stay on the screen above the
    // failure line. The message names the listing by its DOS path.
    EXPECT_EQ(f.Output(),
              "Processing *.DIR file: AREA.DIR\n\n" + c.reported + "Could not read C:\\BBS\\GFILES\\AREA.DIR\n\n")
        << c.label;
    EXPECT_EQ(counts().listings_processed, 0) << c.label;
    // Each listing is counted either as processed or as unreadable, never as both in these cases.
    EXPECT_EQ(counts().unreadable_listings, 1) << c.label;
    // The file must be closed on the failing paths as well.
    EXPECT_EQ(f.fs.OpenFiles(), 0) << c.label;
  }
}

// The report's line stays the DOS program's; the host path and the
// system's reason follow on standard error.
TEST_F(ListingWalkTest, AListingThatCannotBeOpenedOrReadIsNamedWithTheReason) {
  const struct {
    const char* name;
    int open_error;  // 0: opens
    int read_error;  // 0: reads
    std::string reason;
  } cases[] = {
      {"BUSY", EMFILE, 0, "zundral: cannot open /c/BBS/GFILES/BUSY.DIR: Too many open files"},
      {"LOCKED", EACCES, 0, "zundral: cannot open /c/BBS/GFILES/LOCKED.DIR: Permission denied"},
      {"DAMAGED", 0, EIO, "zundral: cannot read /c/BBS/GFILES/DAMAGED.DIR: Input/output error"},
  };
  for (const auto& c : cases) {
    const std::string host_path = std::string("/c/BBS/GFILES/") + c.name + ".DIR";
    f.fs.AddFile(host_path, tools::EncodeListing({Entry("ONE.ZIP")}));
    if (c.open_error != 0) f.fs.FailOpen(host_path, c.open_error);
    if (c.read_error != 0) f.fs.FailReadAfter(host_path, 100, c.read_error);
    f.screen.sink.Clear();
    f.warnings.clear();
    counts() = RunCounts();
    EXPECT_TRUE(WalkListing(f.settings, f.tools, f.counts, FileArea{c.name, "C:\\FILES", false}).ok());
    EXPECT_EQ(f.Output(), std::string("Processing *.DIR file: ") + c.name + ".DIR\n\nCould not read C:\\BBS\\GFILES\\" +
                              c.name + ".DIR\n\n")
        << c.name;
    EXPECT_EQ(f.warnings, std::vector<std::string>{c.reason}) << c.name;
    EXPECT_EQ(counts().unreadable_listings, 1) << c.name;
  }
}

// The listing is only read: a close that fails after a whole read loses
// nothing, and the listing counts as processed.
TEST_F(ListingWalkTest, AFailingCloseAfterAWholeReadChangesNothing) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  WriteListing({Entry("FILE.ZIP"), Entry("GONE.ZIP")});
  f.fs.FailClose("/c/BBS/GFILES/AREA.DIR");
  Walk("C:\\FILES");
  // Confirms that the close did fail, so the unchanged counts and report mean something.
  EXPECT_EQ(f.fs.FailedCloses(), 1);
  EXPECT_EQ(counts().listings_processed, 1);
  EXPECT_EQ(counts().unreadable_listings, 0);
  EXPECT_EQ(f.Output(),
            "Processing *.DIR file: AREA.DIR\n\n"
            "  FILE.ZIP     = desc\n"
            "  GONE.ZIP     = File Does Not Actually Exist!\n\n");
}

TEST_F(ListingWalkTest, AShellThatFailsIsReportedAndTheFileStaysCounted) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  const struct {
    test::FakeProgramRunner::Outcome result;
    std::string line;
  } cases[] = {
      {test::FakeProgramRunner::NotStarted(EACCES),
       "  Description not recorded: cannot start C:\\4DOS\\4DOS.COM (Permission denied)\n"},
      // Removed after the start-up check found it.
      {test::FakeProgramRunner::NotStarted(ENOENT),
       "  Description not recorded: cannot start C:\\4DOS\\4DOS.COM (No such file or directory)\n"},
      {test::FakeProgramRunner::Exited(2), "  Description not recorded: shell ended with exit code 2\n"},
      {test::FakeProgramRunner::Signaled(SIGTERM),
       "  Description not recorded: shell ended by signal 15 (Terminated)\n"},
      {test::FakeProgramRunner::Exited(0), ""},
  };
  for (const auto& c : cases) {
    WriteListing({Entry("FILE.ZIP", "d")});
    f.screen.sink.Clear();
    // Only this count is compared per case. present_files is left to grow and reaches 5 after the
    // loop, one for each case whatever the shell did.
    counts().descriptions_not_recorded = 0;
    // The queued outcome is what the next start of the shell returns; FILE.ZIP starts one in each
    // case.
    f.runner.QueueResult(c.result);
    Walk("C:\\FILES");
    // The failure line stands between the entry's line and the blank line that closes the listing.
    // Signal 15 is handled like an exit code here: reported, with the walk going on.
    EXPECT_EQ(f.Output(), "Processing *.DIR file: AREA.DIR\n\n  FILE.ZIP     = d\n" + c.line + "\n");
    EXPECT_EQ(counts().descriptions_not_recorded, c.line.empty() ? 0 : 1);
  }
  EXPECT_EQ(counts().present_files, 5);
}

TEST_F(ListingWalkTest, AShellEndedByCtrlCStopsTheWalkBeforeTheNextEntry) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  f.fs.AddFile("/c/FILES/NEXT.ZIP");
  WriteListing({Entry("FILE.ZIP"), Entry("NEXT.ZIP")});
  // Nothing raises the stop in this test. The walk has to take the shell's end by SIGINT as a stop
  // of the whole run and record it, which Pending() shows below.
  f.runner.QueueResult(test::FakeProgramRunner::Signaled(SIGINT));
  const WalkStatus walked = WalkListing(f.settings, f.tools, f.counts, FileArea{"AREA", "C:\\FILES", false});
  ASSERT_FALSE(walked.ok());
  EXPECT_EQ(walked.error().kind, WalkStop::Kind::kStopRequested);
  EXPECT_EQ(f.stop.Pending(), SIGINT);
  EXPECT_EQ(f.runner.calls().size(), 1u);
  const std::string out = f.Output();
  EXPECT_EQ(out.find("NEXT.ZIP"), std::string::npos);
  // The interrupted entry is not reported as a failed description either.
  EXPECT_EQ(out.find("not recorded"), std::string::npos);
}

// Listings kept in the download directory: the announced name stays the
// listing's name, and an unreadable one is named by the path tried.
TEST_F(ListingWalkTest, AListingKeptInTheDownloadDirectoryIsReadFromThere) {
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  f.fs.AddFile("/c/FILES/AREA.DIR", tools::EncodeListing({Entry("FILE.ZIP", "there")}));
  // A listing of the same name with another entry, so that the reported line tells which of the
  // two was read.
  WriteListing({Entry("GFILES.ZIP", "here")});
  const struct {
    bool in_download_directory;
    std::string download_path, reported;
  } cases[] = {
      {true, "C:\\FILES", "  FILE.ZIP     = there\n"},
      {true, "C:\\FILES\\", "  FILE.ZIP     = there\n"},
      {false, "C:\\FILES", "  GFILES.ZIP   = File Does Not Actually Exist!\n"},
      {true, "C:\\EMPTY", "Could not read C:\\EMPTY\\AREA.DIR\n"},
      {true, "D:\\FILES", "Could not read D:\\FILES\\AREA.DIR: Drive D: Not Mapped\n"},
  };
  // C:\EMPTY has no listing, and the one in GFILES is not used in its place. For D: the failure
  // line also gives the reason, the unmapped drive.
  for (const auto& c : cases) {
    f.screen.sink.Clear();
    const WalkStatus walked =
        WalkListing(f.settings, f.tools, f.counts, FileArea{"AREA", c.download_path, c.in_download_directory});
    EXPECT_TRUE(walked.ok());
    EXPECT_EQ(f.Output(), "Processing *.DIR file: AREA.DIR\n\n" + c.reported + "\n") << c.download_path;
  }
}

// Files whose names differ only in letter case share one DESCRIPT.ION
// line: each description would overwrite the other's at every run, so none
// of them is described, in a full run as in --check, whether listed or not.
// The group is named once a run, before the outcome of the first of them;
// a name whose line is its own is described as ever.
TEST_F(ListingWalkTest, FilesWhoseNamesDifferOnlyInLetterCaseAreNotDescribed) {
  for (const char* name : {"NHIJ.Z", "Nhij.Z", "OWN.ZIP", "OTHER.Z", "other.z"})
    f.fs.AddFile(std::string("/c/FILES/") + name);
  const std::string note =
      "zundral: in /c/FILES, NHIJ.Z and Nhij.Z differ only in letter case: one DESCRIPT.ION line would describe "
      "both, so neither is described; give each a name of its own";
  const std::string other_note =
      "zundral: in /c/FILES, OTHER.Z and other.z differ only in letter case: one DESCRIPT.ION line would describe "
      "both, so neither is described; give each a name of its own";
  DescriptIonReader reader(f.fs);
  DescriptionCheck check(reader);
  for (const bool checking : {false, true}) {
    SCOPED_TRACE(checking ? "--check" : "full run");
    f.screen.sink.Clear();
    f.runner = test::FakeProgramRunner();
    counts() = RunCounts();
    WriteListing({Entry("NHIJ.Z", "upper"), Entry("OWN.ZIP", "own"), Entry("Nhij.Z", "mixed"), Entry("OTHER.Z", "o")});
    std::vector<std::string> lines;  // the report and the notes, in order
    const auto output_so_far = [&] {
      lines.push_back(f.Output());
      f.screen.sink.Clear();
    };
    NoteLinesReport with_notes(f.report, [&](const std::string& line) {
      output_so_far();
      lines.push_back(line);
    });
    SharedLineCheck describe(checking ? static_cast<DescriptionStep&>(check) : f.describe);
    WalkTools tools{f.files, describe, f.stop, with_notes};
    EXPECT_TRUE(WalkListing(f.settings, tools, counts(), FileArea{"AREA", "C:\\FILES", false}).ok());
    output_so_far();
    // Named once per run: a second listing in the directory names no group.
    WriteListing({Entry("Nhij.Z", "mixed")});
    EXPECT_TRUE(WalkListing(f.settings, tools, counts(), FileArea{"AREA", "C:\\FILES", false}).ok());
    output_so_far();
    const std::string not_described =
        std::string(checking ? "  Description would not be recorded: " : "  Description not recorded: ") +
        std::string(kNameSharesLine) + "\n";
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Processing *.DIR file: AREA.DIR\n\n  NHIJ.Z       = upper\n",
                         note,
                         not_described + "  OWN.ZIP      = own\n" + (checking ? "  Description would be added\n" : "") +
                             "  Nhij.Z       = mixed\n" + not_described + "  OTHER.Z      = o\n",
                         other_note,
                         not_described + "\n",
                         "Processing *.DIR file: AREA.DIR\n\n  Nhij.Z       = mixed\n" + not_described + "\n",
                     }));
    EXPECT_EQ(Arguments(),
              checking ? std::vector<std::string>{} : std::vector<std::string>{Tail("C:\\FILES\\OWN.ZIP", "own")});
    EXPECT_EQ(counts().present_files, 5);
    EXPECT_EQ(counts().descriptions_not_recorded, 4);
    EXPECT_TRUE(counts().HadFailures());
  }
}

#ifndef _WIN32  // the fake file system has Linux rules
// On a read-only file system nothing can be written: a description that
// would change or be added is refused there in the words of the one
// refusal decision, for the folder (so the shell that would fail is started
// quietly and the folder is named once); one that is up to date stays up
// to date, and a folder on a writable file system is judged as ever.
TEST_F(ListingWalkTest, ChangesOnAReadOnlyFileSystemAreRefusedForTheFolder) {
  f.fs.AddFile("/c/FILES/SAME.ZIP");
  f.fs.AddFile("/c/FILES/NEW.ZIP");
  f.fs.AddFile("/c/FILES/DESCRIPT.ION", "SAME.ZIP Same\r\n");
  f.fs.AddDirectory("/c/OTHER");
  f.fs.AddFile("/c/OTHER/NEW.ZIP");
  f.fs.SetReadOnlyFileSystem("/c/FILES");
  DescriptIonReader reader(f.fs);
  const auto judge = [&](const char* dos_path, const char* host_path, const char* description) {
    return JudgeDescription(reader, f.files, ReportedFile{"", description, dos_path, host_path}, false);
  };
  const DescriptionJudgement same = judge("C:\\FILES\\SAME.ZIP", "/c/FILES/SAME.ZIP", "Same");
  EXPECT_EQ(same.state, DescriptionState::kUpToDate);
  const DescriptionJudgement added = judge("C:\\FILES\\NEW.ZIP", "/c/FILES/NEW.ZIP", "New");
  EXPECT_EQ(added.state, DescriptionState::kRefused);
  EXPECT_TRUE(added.folder_refused);
  EXPECT_EQ(added.refusal, "refused /c/FILES/DESCRIPT.ION: on a read-only file system");
  const DescriptionJudgement changed = judge("C:\\FILES\\SAME.ZIP", "/c/FILES/SAME.ZIP", "Other");
  EXPECT_EQ(changed.state, DescriptionState::kRefused);
  const DescriptionJudgement elsewhere = judge("C:\\OTHER\\NEW.ZIP", "/c/OTHER/NEW.ZIP", "New");
  EXPECT_EQ(elsewhere.state, DescriptionState::kWouldBeAdded);
  f.fs.Remove("/c/FILES/DESCRIPT.ION");
  const DescriptionJudgement no_file = judge("C:\\FILES\\NEW.ZIP", "/c/FILES/NEW.ZIP", "New");
  EXPECT_EQ(no_file.refusal, "refused /c/FILES/descript.ion: on a read-only file system") << "the name a new file gets";
}
#endif

// The --missing-only filter in front of the console report: a listing whose
// files are all present and described shows nothing; a present file shows
// only with the description the shell did not record, after its shell ran.
TEST_F(ListingWalkTest, MissingOnlyShowsOnlyTheProblems) {
  f.fs.AddFile("/c/FILES/GOOD.ZIP");
  f.fs.AddFile("/c/FILES/BAD.ZIP");
  MissingOnlyReport filter(f.report);
  WalkTools tools{f.files, f.describe, f.stop, filter};
  const auto walk = [&] {
    EXPECT_TRUE(WalkListing(f.settings, tools, f.counts, FileArea{"AREA", "C:\\FILES", false}).ok());
  };
  WriteListing({Entry("GOOD.ZIP", "Good")});
  walk();
  EXPECT_EQ(f.Output(), "");

  WriteListing({Entry("GOOD.ZIP", "Good"), Entry("BAD.ZIP", "Bad"), Entry("GONE.ZIP", "Gone")});
  f.runner.QueueResult(ProgramEnd{ProgramEnd::Kind::kExited, 0});
  f.runner.QueueResult(ProgramEnd{ProgramEnd::Kind::kExited, 3});
  std::string shown_while_shell_ran;
  f.runner.OnRun([&](const test::FakeProgramRunner::Call&) { shown_while_shell_ran = f.screen.sink.text(); });
  walk();
  EXPECT_EQ(shown_while_shell_ran, "");
  EXPECT_EQ(f.Output(),
            "Processing *.DIR file: AREA.DIR\n"
            "\n"
            "  BAD.ZIP      = Bad\n"
            "  Description not recorded: shell ended with exit code 3\n"
            "  GONE.ZIP     = File Does Not Actually Exist!\n"
            "\n");
  EXPECT_EQ(counts().present_files, 3);
  EXPECT_EQ(counts().descriptions_not_recorded, 1);
}

}  // namespace
}  // namespace zundral
