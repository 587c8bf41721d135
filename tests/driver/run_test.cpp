#include "driver/run.h"

#include <gtest/gtest.h>

#include <functional>
#include <zundral/version.h>

#include <cerrno>
#include <csignal>

#include "tests/support/run_fixture.h"
#include "tools/bbs_writer.h"

namespace zundral {
namespace {

using tools::AreaFields;
using tools::EntryFields;

// The area AREA with its files in this download path.
AreaFields Area(const std::string& download_path, uint8_t flags = 0) {
  AreaFields area;
  // The name without its extension: the listing looked for is AREA.DIR.
  area.filename = "AREA";
  area.dlpath = download_path;
  // Bit 2 (0x04) of these flags decides where the listing is read; with the default 0 it is the
  // data-files directory.
  area.fbstat = flags;
  return area;
}

// A BBS on drive C: the shell in C:\4DOS, STATUS.DAT naming C:\BBS\GFILES,
// and these areas in UPLOADS.DAT.
void LayOutBbs(test::RunFixture& r, const std::vector<AreaFields>& areas) {
  r.fs.AddFile("/c/4DOS/4DOS.COM");
  r.fs.AddFile("/c/4DOS/4DOS.EXE");
  r.fs.AddFile("/c/BBS/STATUS.DAT", tools::EncodeStatus("C:\\BBS\\GFILES"));
  r.fs.AddFile("/c/BBS/GFILES/UPLOADS.DAT", tools::EncodeUploads(areas));
}

// A run on the fixture's fakes with the report on a file, not a terminal.
RunPlatform PlatformOn(test::RunFixture& r, ErrorLines& error_lines) {
  return RunPlatform{.standard_output = r.screen.sink,
                     .host_files = r.fs,
                     .runner = r.runner,
                     .environment = r.environment,
                     .stop_signal = r.stop,
                     .error_lines = error_lines,
                     .change_directory = [&r](const std::string& path) { return r.fs.ChangeDirectory(path); }};
}

// Goes through the real parser, so a fault in args reaches the run as it would from a command
// line. The whole outcome is returned, for tests that also look at the counts.
RunOutcome RunWith(RunPlatform& platform, const std::vector<std::string>& args) {
  return RunZundral(platform, ParseCommandLine(args));
}

constexpr const char* kTitle =
    "ZUNDRAL 4DOS File Description Generator For Telegard by the Zundral crew v" ZUNDRAL_VERSION "\n\n";
// A report once the data files are found: their host folder on the row
// under the title, in place of its empty line.
constexpr const char* kReportStart =
    "ZUNDRAL 4DOS File Description Generator For Telegard by the Zundral crew v" ZUNDRAL_VERSION
    "\nData files in /c/BBS/GFILES\n";

class MainProgramTest : public ::testing::Test {
 protected:
  explicit MainProgramTest(ConsoleMode mode = test::kPlainConsole) : f(mode), platform(PlatformOn(f, error_lines)) {
    platform.report_on_terminal = mode.terminal;
    platform.installed_shell_directory = "/opt/zundral/libexec/zundral";
    f.fs.AddFile("/c/4DOS/4DOS.COM");
    f.fs.AddFile("/c/4DOS/4DOS.EXE");
    f.fs.AddFile("/c/BBS/STATUS.DAT", tools::EncodeStatus("C:\\BBS\\GFILES"));
    f.fs.AddFile("/c/BBS/GFILES/UPLOADS.DAT", "");
  }
  void SetAreas(const std::vector<std::string>& listings) {
    std::vector<AreaFields> areas;
    for (const std::string& name : listings) {
      AreaFields area;
      area.filename = name;
      area.dlpath = "C:\\FILES";
      areas.push_back(area);
    }
    f.fs.AddFile("/c/BBS/GFILES/UPLOADS.DAT", tools::EncodeUploads(areas));
  }
  int Run(std::vector<std::string> args = {"C:\\4DOS"}) { return RunWith(platform, args).exit_code.value; }
  test::RunFixture f;
  std::vector<std::string> errors;  // lines on standard error
  ErrorLines error_lines{[this](const std::string& line) { errors.push_back(line); }};
  RunPlatform platform;
};

TEST_F(MainProgramTest, ABbsWithNoAreasEndsWithAZeroSummary) {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(f.Output(), std::string(kReportStart) +
                            "ZUNDRAL Finished!\n\n"
                            "Total *.DIR Files Processed: 0\n"
                            "       Total Good Filenames: 0\n"
                            "   Total Non-Existing Files: 0\n\n");
}

TEST_F(MainProgramTest, PlannedStopsWriteNoSummary) {
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(f.Output(), std::string(kTitle) +
                            "USAGE:   ZUNDRAL [Path to 4DOS files]\n\nEXAMPLE: ZUNDRAL C:\\4DOS\n\n"
                            "Try 'zundral --help' for more; the stand-in that came with zundral is in "
                            "/opt/zundral/libexec/zundral\n");
  EXPECT_EQ(errors, std::vector<std::string>{"zundral: no shell directory given"});
  f.fs.Remove("/c/BBS/STATUS.DAT");
  f.screen.sink.Clear();
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(f.Output().find("Finished"), std::string::npos);
}

TEST_F(MainProgramTest, HelpAndVersionAnswerWithoutTheBanner) {
  EXPECT_EQ(Run({"C:\\4DOS", "--help"}), 0);
  const std::string help = f.Output();
  EXPECT_TRUE(help.starts_with("zundral reports every file")) << help;
  EXPECT_NE(help.find("The 4DOS stand-in that came with zundral is in:\n  /opt/zundral/libexec/zundral\n"),
            std::string::npos)
      << help;
  // Help is answered before any shell is started, although a usable shell directory was given.
  EXPECT_TRUE(f.runner.calls().empty());
  f.screen.sink.Clear();
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(f.Output(), "ZUNDRAL " ZUNDRAL_VERSION "\n");
}

TEST_F(MainProgramTest, FailuresAreCountedAndEndWithExitCode2) {
  // LOST has no listing file, so it is the unreadable one. AREA is read and its FILE.ZIP is
  // present, but the shell exits with 1, so the file counts both as good and as not recorded.
  // Either failure is no reason to stop: the summary is still written.
  SetAreas({"AREA", "LOST"});
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  f.fs.AddFile("/c/BBS/GFILES/AREA.DIR", tools::EncodeListing({EntryFields{"FILE.ZIP", "d", 0}}));
  f.runner.SetDefaultResult(test::FakeProgramRunner::Exited(1));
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
  f.fs.AddFile("/c/BBS/GFILES/BIG.DIR", tools::EncodeListing(entries));
  // Both areas use BIG.DIR, and its 20000 entries are counted for each: 40000, which no signed
  // 16-bit counter could hold. Exit code 0 shows that missing files are not failures.
  SetAreas({"BIG", "BIG"});
  EXPECT_EQ(Run(), 0);
  EXPECT_NE(f.Output().find("   Total Non-Existing Files: 40000\n"), std::string::npos);
}

// Files that are only read lose nothing when their close fails: the run
// goes on as if it had succeeded, summary and exit code included.
TEST_F(MainProgramTest, AFailingCloseOfAFileReadWholeChangesNothing) {
  SetAreas({"AREA"});
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  f.fs.AddFile("/c/BBS/GFILES/AREA.DIR", tools::EncodeListing({EntryFields{"FILE.ZIP", "d", 0}}));
  for (const char* file : {"/c/BBS/STATUS.DAT", "/c/BBS/GFILES/UPLOADS.DAT", "/c/BBS/GFILES/AREA.DIR"})
    f.fs.FailClose(file);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(f.fs.FailedCloses(), 4);  // UPLOADS.DAT twice: once ahead for shared listing names
  EXPECT_EQ(f.Output(), std::string(kReportStart) +
                            "Processing *.DIR file: AREA.DIR\n\n"
                            "  FILE.ZIP     = d\n\n"
                            "ZUNDRAL Finished!\n\n"
                            "Total *.DIR Files Processed: 1\n"
                            "       Total Good Filenames: 1\n"
                            "   Total Non-Existing Files: 0\n\n");
  EXPECT_TRUE(errors.empty());
}

// A redirected report: every planned stop also names its reason on
// standard error, and the report keeps its texts.
TEST_F(MainProgramTest, PlannedStopsNameTheirReasonOnStandardError) {
  const struct {
    const char* label;
    std::vector<std::string> args;
    std::function<void(test::RunFixture&)> damage;
    std::string error;
    std::string hint = "";
    // Written when the file is opened, before the stop: the host's reason.
    std::string cause = "";
  } cases[] = {
      {"no shell",
       {"C:\\NONE"},
       nullptr,
       "zundral: 4DOS not present in path: C:\\NONE",
       "zundral: no 4DOS.COM and no 4DOS*.EXE in C:\\NONE; the stand-in that came with zundral is in "
       "/opt/zundral/libexec/zundral"},
      {"a file as the shell directory",
       {"C:\\4DOS\\4DOS.COM"},
       nullptr,
       "zundral: 4DOS not present in path: C:\\4DOS\\4DOS.COM",
       "zundral: C:\\4DOS\\4DOS.COM is a file; give the directory that holds 4DOS.COM"},
      {"a shell directory the shell's command line cannot carry",
       {"/srv/odd /sh"},
       nullptr,
       "zundral: 4DOS cannot be given the shell directory /srv/odd /sh: a blank followed by \"/\" ends its /L: "
       "switch"},
      {"a DOS program as the shell",
       {"C:\\4DOS"},
       [](test::RunFixture& r) { r.runner.SetNotRunnable("/c/4DOS/4DOS.COM", ENOEXEC); },
       "zundral: 4DOS.COM in C:\\4DOS cannot be run here (not a program for this system); "
       "Use the 4DOS stand-in in /opt/zundral/libexec/zundral"},
      {"a shell that may not be run",
       {"C:\\4DOS"},
       [](test::RunFixture& r) { r.runner.SetNotRunnable("/c/4DOS/4DOS.COM", EACCES); },
       "zundral: 4DOS.COM in C:\\4DOS cannot be run here (not executable); "
       "Use the 4DOS stand-in in /opt/zundral/libexec/zundral"},
      {"no STATUS.DAT",
       {"C:\\4DOS"},
       [](test::RunFixture& r) { r.fs.Remove("/c/BBS/STATUS.DAT"); },
       "zundral: Could Not Find STATUS.DAT File...",
       "zundral: no STATUS.DAT in /c/BBS"},
      {"short STATUS.DAT",
       {"C:\\4DOS"},
       [](test::RunFixture& r) { r.fs.AddFile("/c/BBS/STATUS.DAT", "x"); },
       "zundral: Could Not Read STATUS.DAT File..."},
      // The DOS program's line, and the host path with the system's reason.
      {"STATUS.DAT that may not be read",
       {"C:\\4DOS"},
       [](test::RunFixture& r) { r.fs.FailOpen("/c/BBS/STATUS.DAT", EACCES); },
       "zundral: Could Not Read STATUS.DAT File...",
       "",
       "zundral: cannot open /c/BBS/STATUS.DAT: Permission denied"},
      {"UPLOADS.DAT under a path too long for the host",
       {"C:\\4DOS"},
       [](test::RunFixture& r) { r.fs.FailOpen("/c/BBS/GFILES/UPLOADS.DAT", ENAMETOOLONG); },
       "zundral: Could not access C:\\BBS\\GFILES\\UPLOADS.DAT",
       "",
       "zundral: cannot open /c/BBS/GFILES/UPLOADS.DAT: File name too long"},
      {"no UPLOADS.DAT",
       {"C:\\4DOS"},
       [](test::RunFixture& r) { r.fs.Remove("/c/BBS/GFILES/UPLOADS.DAT"); },
       "zundral: Could not access C:\\BBS\\GFILES\\UPLOADS.DAT",
       "zundral: looked for as /c/BBS/GFILES/UPLOADS.DAT"},
      // DOS text shows as the report shows it: code page 437 letters.
      {"no UPLOADS.DAT in a directory named in code page 437 letters",
       {"C:\\4DOS"},
       [](test::RunFixture& r) { r.fs.AddFile("/c/BBS/STATUS.DAT", tools::EncodeStatus("C:\\BBS\\G\x80\x9a")); },
       "zundral: Could not access C:\\BBS\\G\u00c7\u00dc\\UPLOADS.DAT",
       "zundral: looked for as /c/BBS/G\\x80\\x9A/UPLOADS.DAT"},
  };
  // Standard error in the report's own file (`2>&1`) gets the hint only:
  // the reason is there once, in the report.
  for (const bool same_file : {false, true}) {
    platform.error_lines_in_report = same_file;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (same_file ? ", standard error in the report's file" : ""));
      errors.clear();
      f.runner = test::FakeProgramRunner();
      f.fs.AddFile("/c/BBS/STATUS.DAT", tools::EncodeStatus("C:\\BBS\\GFILES"));
      f.fs.AddFile("/c/BBS/GFILES/UPLOADS.DAT", "");
      for (const char* file : {"/c/BBS/STATUS.DAT", "/c/BBS/GFILES/UPLOADS.DAT"}) f.fs.FailOpen(file, 0);
      if (c.damage) c.damage(f);
      f.screen.sink.Clear();
      EXPECT_EQ(Run(c.args), 1);
      std::vector<std::string> expected;
      if (!c.cause.empty()) expected.push_back(c.cause);
      if (!same_file) expected.push_back(c.error);
      if (!c.hint.empty()) expected.push_back(c.hint);
      EXPECT_EQ(errors, expected);
      // The report holds the reason; the line on standard error may join a
      // second report line to it.
      EXPECT_NE(f.Output().find(c.error.substr(9, c.error.find(';') - 9)), std::string::npos);
      EXPECT_EQ(f.Output().find("Finished"), std::string::npos);
    }
  }
}

// A fault in the command line: standard error names it and points to the
// help; the report stays empty, on a terminal too.
TEST_F(MainProgramTest, CommandLineFaultsGoToStandardErrorOnly) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "zundral: unknown option '--bogus'"},
      {{"--jsno", "C:\\4DOS"}, "zundral: unknown option '--jsno'; did you mean '--json'?"},
      {{"C:\\4DOS", "C:\\X"}, "zundral: unexpected argument 'C:\\X'"},
      {{"--dosbox-conf"}, "zundral: --dosbox-conf needs a DOSBox configuration file"},
  };
  // Just the platform's flag changes; the console under it stays the plain one. The expected lines
  // are the same both times, because a fault is never part of the report.
  for (bool on_terminal : {false, true}) {
    platform.report_on_terminal = on_terminal;
    for (const auto& c : cases) {
      errors.clear();
      f.screen.sink.Clear();
      EXPECT_EQ(Run(c.args), 1) << c.error;
      EXPECT_EQ(errors, (std::vector<std::string>{c.error, "Try 'zundral --help' for more."}));
      EXPECT_EQ(f.Output(), "") << c.error;
    }
  }
}

// Before the report: -C's directory, the DOSBox configuration and --drives
// each decide the run's end; the report stays empty.
TEST_F(MainProgramTest, StartUpPhasesDecideTheExitCodeBeforeTheReport) {
  f.fs.AddFile("/c/dosbox.conf", "[autoexec]\nmount c /c\n");
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string first_error;  // "" for none
    bool report_started;
  } cases[] = {
      {{"-C", "/none", "C:\\4DOS"}, 1, "zundral: cannot change to /none: No such file or directory", false},
      {{"-C", "/c/BBS/STATUS.DAT", "--version"},
       1,
       "zundral: cannot change to /c/BBS/STATUS.DAT: Not a directory",
       false},
      {{"-C", "/none", "--help"}, 0, "", false},
      {{"--dosbox-conf", "/c/none.conf", "C:\\4DOS"}, 1, "zundral: cannot read DOSBox configuration", false},
      {{"--drives"}, 0, "", false},
      {{"-C", "/c/BBS", "C:\\4DOS"}, 0, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    errors.clear();
    f.screen.sink.Clear();
    f.fs.SetCurrentDirectory("/c/BBS");
    EXPECT_EQ(Run(c.args), c.exit_code);
    EXPECT_EQ(errors.empty() ? "" : errors[0].substr(0, c.first_error.size()), c.first_error);
    EXPECT_EQ(f.Output().starts_with(kReportStart), c.report_started) << f.Output();
  }
  // A drive the board uses that nothing maps fails the listing once it is
  // written.
  f.fs.AddFile("/c/BBS/GFILES/UPLOADS.DAT", tools::EncodeUploads({Area("Q:\\FILES")}));
  f.screen.sink.Clear();
  EXPECT_EQ(Run({"--drives"}), 2);
  EXPECT_NE(f.Output().find("Q:"), std::string::npos) << f.Output();
}

// Stop signals end the run at its next safe point: an interrupt key with
// the break mark "^C" and exit code 255, a termination with 128 + its
// number. A line on standard error names the signal and how far the run
// got, with the counts its summary would have shown; on a terminal the
// break mark says it for an interrupt key. No later file is described.
TEST_F(MainProgramTest, StopSignalsEndTheRunAtTheNextSafePoint) {
  const struct {
    int signal;
    int exit_code;
    bool break_mark;
    const char* name;
  } cases[] = {{SIGINT, 255, true, "Ctrl-C"},
               {SIGQUIT, 255, true, "SIGQUIT"},
               {SIGTERM, 143, false, "SIGTERM"},
               {SIGHUP, 129, false, "SIGHUP"}};
  for (const auto& c : cases) {
    for (const bool on_terminal : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (on_terminal ? " on a terminal" : ""));
      test::RunFixture r;
      std::vector<std::string> lines;
      ErrorLines error_lines([&](const std::string& line) { lines.push_back(line); });
      RunPlatform run_platform = PlatformOn(r, error_lines);
      run_platform.report_on_terminal = on_terminal;
      // The first area walked whole, then the stop at the second one's
      // first file.
      LayOutBbs(r, {Area("C:\\FILES"), Area("C:\\MORE"), Area("C:\\MORE")});
      r.fs.AddFile("/c/FILES/ONE.ZIP");
      r.fs.AddFile("/c/FILES/TWO.ZIP");
      r.fs.AddFile("/c/MORE/ONE.ZIP");
      r.fs.AddFile("/c/BBS/GFILES/AREA.DIR",
                   tools::EncodeListing({EntryFields{"ONE.ZIP", "1", 0}, EntryFields{"TWO.ZIP", "2", 0}}));
      r.runner.OnRun([&](const test::FakeProgramRunner::Call& call) {
        if (call.argument.find("MORE") != std::string::npos) r.stop.Raise(c.signal);
      });
      EXPECT_EQ(RunWith(run_platform, {"C:\\4DOS"}).exit_code.value, c.exit_code);
      const std::string out = r.Output();
      EXPECT_EQ(out.find("Finished"), std::string::npos);
      EXPECT_EQ(out.ends_with(on_terminal ? "^C\r\n\x1b[0m" : "^C\n"), c.break_mark);
      std::vector<std::string> expected;
      if (!(c.break_mark && on_terminal))
        expected = {std::string("zundral: stopped by ") + c.name + " after 1 of 3 listings, 3 files described"};
      EXPECT_EQ(lines, expected);
    }
  }
}

// A report that cannot be written is no success: the run stops at its next
// safe point; a reader that has gone ends it quietly with 141.
TEST_F(MainProgramTest, AReportThatCannotBeWrittenStopsTheRun) {
  SetAreas({"AREA"});
  f.fs.AddFile("/c/FILES/ONE.ZIP");
  f.fs.AddFile("/c/FILES/TWO.ZIP");
  f.fs.AddFile("/c/BBS/GFILES/AREA.DIR",
               tools::EncodeListing({EntryFields{"ONE.ZIP", "1", 0}, EntryFields{"TWO.ZIP", "2", 0}}));
  // Set before the run, so the very first output fails. Both files are present and would otherwise
  // have led to shell runs.
  f.screen.sink.FailWrites(ENOSPC);
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(f.runner.calls().empty());  // the banner's flush failed: no shell is started
  EXPECT_EQ(errors, std::vector<std::string>{"zundral: cannot write the report: No space left on device"});

  test::RunFixture r;
  errors.clear();
  // A broken pipe means the reader has gone. The code is 128 + 13, as if SIGPIPE had ended the
  // program, and no line is written. No BBS is laid out in this fixture, so 141 also shows that
  // the failed write is noticed before a missing shell could end the run with 1.
  r.screen.sink.FailWrites(EPIPE);
  ErrorLines quiet_lines([this](const std::string& line) { errors.push_back(line); });
  RunPlatform quiet = PlatformOn(r, quiet_lines);
  EXPECT_EQ(RunWith(quiet, {"C:\\4DOS"}).exit_code.value, 141);
  EXPECT_TRUE(errors.empty());
}

// An area whose flag set holds bit 2 keeps its listing in its download
// directory; other bits change nothing.
TEST_F(MainProgramTest, AreasReadTheirListingWhereTheirFlagSetSays) {
  const struct {
    const char* label;
    // 0x04 is bit 2 alone, and 0xFB is all eight bits but that one. The pair shows that the other
    // bits, even all together, do not move the listing.
    uint8_t flags;
    std::string download_path;
    // Where both directories hold the listing, the report must show the right one was read. Where
    // the right one has none, the other must not be used instead: the area is unreadable and the
    // exit code is 2.
    std::vector<std::string> listings;  // host paths holding AREA.DIR
    int exit_code;
    std::string report;
  } cases[] = {
      {"flag set, listing in the download directory",
       0x04,
       "C:\\FILES",
       {"/c/FILES/AREA.DIR"},
       0,
       "  FILE.ZIP     = In FILES\n\n"},
      {"flag set, listing only in the data-files directory",
       0x04,
       "C:\\FILES",
       {"/c/BBS/GFILES/AREA.DIR"},
       2,
       "Could not read C:\\FILES\\AREA.DIR\n\n"},
      {"flag clear",
       0x00,
       "C:\\FILES",
       {"/c/BBS/GFILES/AREA.DIR", "/c/FILES/AREA.DIR"},
       0,
       "  FILE.ZIP     = In GFILES\n\n"},
      {"other flags only",
       0xFB,
       "C:\\FILES",
       {"/c/BBS/GFILES/AREA.DIR", "/c/FILES/AREA.DIR"},
       0,
       "  FILE.ZIP     = In GFILES\n\n"},
      {"flag set, download directory on an unmapped drive",
       0x04,
       "Q:\\FILES",
       {"/c/BBS/GFILES/AREA.DIR"},
       2,
       "Could not read Q:\\FILES\\AREA.DIR: Drive Q: Not Mapped\n\n"},
  };
  for (const auto& c : cases) {
    test::RunFixture r;
    ErrorLines error_lines([](const std::string&) {});
    RunPlatform run_platform = PlatformOn(r, error_lines);
    LayOutBbs(r, {Area(c.download_path, c.flags)});
    r.fs.AddFile("/c/FILES/FILE.ZIP");
    for (const std::string& listing : c.listings) {
      // The description names the directory its listing lies in, so the report line tells which of
      // two copies was read.
      const char* where = listing.starts_with("/c/FILES") ? "In FILES" : "In GFILES";
      r.fs.AddFile(listing, tools::EncodeListing({EntryFields{"FILE.ZIP", where, 0}}));
    }
    const RunOutcome outcome = RunWith(run_platform, {"C:\\4DOS"});
    EXPECT_EQ(outcome.exit_code.value, c.exit_code) << c.label;
    const std::string out = r.Output();
    EXPECT_NE(out.find("Processing *.DIR file: AREA.DIR\n\n" + c.report), std::string::npos) << c.label << "\n" << out;
    // Exit code 0 goes with a listing that was read. Its single entry then gives one present file,
    // one processed listing and one shell run; an unreadable listing leaves all three at 0.
    const bool described = c.exit_code == 0;
    EXPECT_EQ(outcome.counts.present_files, described ? 1 : 0) << c.label;
    EXPECT_EQ(outcome.counts.listings_processed, described ? 1 : 0) << c.label;
    EXPECT_EQ(r.runner.calls().size(), described ? 1u : 0u) << c.label;
  }
}

// The same set-up on a terminal console. The screen is cleared at the start, lines end in CR LF
// and the texts carry colour codes, so the expected strings differ from the plain ones.
class TerminalMainProgramTest : public MainProgramTest {
 protected:
  TerminalMainProgramTest() : MainProgramTest(test::kTerminalConsole) {}
};

TEST_F(TerminalMainProgramTest, BannerAndSummaryAreColouredAndTheColoursReset) {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(f.Output(),
            "\x1b[2J\x1b[H"
            "\x1b[94mZUNDRAL \x1b[97m4DOS File Description Generator For Telegard"
            "\x1b[93m by the Zundral crew \x1b[97mv" ZUNDRAL_VERSION
            "\r\n\x1b[0m"
            "Data files in /c/BBS/GFILES\r\n"
            "\x1b[92mZUNDRAL Finished!\r\n\r\n"
            "\x1b[97mTotal *.DIR Files Processed: 0\r\n"
            "       Total Good Filenames: 0\r\n"
            "   Total Non-Existing Files: 0\r\n\r\n\x1b[0m");
}

TEST_F(TerminalMainProgramTest, ColoursAreResetAfterAStopInColour) {
  SetAreas({"AREA"});
  f.fs.AddFile("/c/FILES/FILE.ZIP");
  f.fs.AddFile("/c/BBS/GFILES/AREA.DIR", tools::EncodeListing({EntryFields{"FILE.ZIP", "", 0}}));
  // The interrupt comes during the shell run for FILE.ZIP, which takes place although its
  // description is empty. The stop then has to end with the colour reset, or the terminal would
  // stay coloured after the program is gone.
  f.runner.OnRun([this](const test::FakeProgramRunner::Call&) { f.stop.Raise(SIGINT); });
  EXPECT_EQ(Run(), 255);
  const std::string out = f.Output();
  // Eight characters: "^C" is 2, CR LF is 2 and the reset sequence is 4. The reset must come after
  // the break mark.
  EXPECT_EQ(out.substr(out.size() - 8), "^C\r\n\x1b[0m");
}

}  // namespace
}  // namespace zundral
