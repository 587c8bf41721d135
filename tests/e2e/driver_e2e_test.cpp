// The run as a whole: command line, planned stops, the summary of an empty
// BBS, the options, and Ctrl-C.

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <zundral/version.h>

#include <chrono>
#include <cstring>
#include <regex>
#include <set>

#include "bbs_run.h"
#include "report_text.h"

namespace zundral::test {
namespace {

// The stand-in beside the program in the build tree, which it names when a
// shell directory holds no program it can start.
std::string BuiltShellDirectory() {
  return std::filesystem::canonical(std::filesystem::path(ZUNDRAL_PROGRAM).parent_path() / "4dos").string();
}

namespace fs = std::filesystem;

// How often `part` stands in `text`.
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

const std::vector<std::string> kUsage = {
    "USAGE:   ZUNDRAL [Path to 4DOS files]",
    "",
    "EXAMPLE: ZUNDRAL C:\\4DOS",
    "",
};
const std::string kTryHelp = "Try 'zundral --help' for more.";

TEST(DriverE2e, ABbsWithNoAreasEndsWithTheZeroSummary) {
  BbsRun bbs;
  const ChildResult run = bbs.Run();

  EXPECT_EQ(run.exit_code, 0);
  const std::vector<std::string> lines = PlainLines(run.out);
  ASSERT_GE(lines.size(), 2u) << run.out;
  EXPECT_TRUE(IsBannerLine(lines[0])) << lines[0];
  // The banner's empty line names the data files' host folder.
  EXPECT_EQ(lines[1], "Data files in " + (bbs.drive_c() / "BBS" / "GFILES").string());
  EXPECT_EQ(AfterBanner(lines), Summary({}));
  EXPECT_TRUE(run.out.ends_with("\n"));
  EXPECT_TRUE(IsReadablePlainReport(run.out)) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(bbs.Log(), "");
}

struct StopCase {
  const char* name;
  std::vector<std::string> args;
  std::function<void(const tools::TreeLocations&)> damage;  // after the tree is laid out
  std::vector<std::string> lines;                           // after the banner
  std::string err = "";                                     // standard error before the stop's line
  std::string reason = "";                                  // the stop's line, when not the first report line
  std::string hint = "";                                    // standard error after it
};

// Every planned stop: its lines after the banner, no summary, no shell,
// exit code 1.
TEST(DriverE2e, PlannedStopsWriteTheirLinesAndEndWithExitCode1) {
  // The usage's pointer names the stand-in beside the program.
  const std::string kPointer =
      "Try 'zundral --help' for more; the stand-in that came with zundral is in " + BuiltShellDirectory();
  const std::vector<StopCase> cases = {
      {"no argument", {}, nullptr, Join({kUsage, {kPointer}}), "", "no shell directory given"},
      {"only blanks and a tab", {" \t "}, nullptr, Join({kUsage, {kPointer}}), "", "no shell directory given"},
      {"shell directory without 4DOS*.EXE",
       {kShellDir},
       [](const tools::TreeLocations& where) { fs::remove(*where.shell_dir / "4DOS.EXE"); },
       {"4DOS not present in path: C:\\4DOS", ""},
       "",
       "",
       "zundral: no 4DOS*.EXE in C:\\4DOS; the stand-in that came with zundral is in " + BuiltShellDirectory() + "\n"},
      {"shell directory without 4DOS.COM, argument with a trailing backslash",
       {"C:\\4DOS\\"},
       [](const tools::TreeLocations& where) { fs::remove(*where.shell_dir / "4DOS.COM"); },
       {"4DOS not present in path: C:\\4DOS", ""},
       "",
       "",
       "zundral: no 4DOS.COM in C:\\4DOS; the stand-in that came with zundral is in " + BuiltShellDirectory() + "\n"},
      {"a single backslash: the shell is looked for in the root of drive C:",
       {"\\"},
       nullptr,
       {"4DOS not present in path: ", ""},
       "",
       "",
       "zundral: no 4DOS.COM and no 4DOS*.EXE in ; the stand-in that came with zundral is in " + BuiltShellDirectory() +
           "\n"},
      // A 4DOS.COM that this system cannot start is found before the walk,
      // and the stand-in that came with the program is named.
      {"a 4DOS.COM that may not be executed",
       {kShellDir},
       [](const tools::TreeLocations& where) { fs::permissions(*where.shell_dir / "4DOS.COM", fs::perms::owner_read); },
       {"4DOS.COM in C:\\4DOS cannot be run here (not executable)", "Use the 4DOS stand-in in " + BuiltShellDirectory(),
        ""}},
      {"a DOS program as 4DOS.COM",
       {kShellDir},
       [](const tools::TreeLocations& where) {
         tools::WriteBytes(*where.shell_dir / "4DOS.COM", tools::Bytes{'M', 'Z', 0x90, 0x00, 0x03, 0x00});
         fs::permissions(*where.shell_dir / "4DOS.COM", fs::perms::owner_all);
       },
       {"4DOS.COM in C:\\4DOS cannot be run here (not a program for this system)",
        "Use the 4DOS stand-in in " + BuiltShellDirectory(), ""}},
      {"a shell directory on an unmapped drive",
       {"Q:\\4DOS"},
       nullptr,
       {"4DOS not present in path: Q:\\4DOS", ""},
       "zundral: drive Q: is not mapped; set ZUNDRAL_DRIVE_Q to its directory "
       "or name the board's DOSBox configuration with --dosbox-conf\n",
       "",
       "zundral: no 4DOS.COM and no 4DOS*.EXE in Q:\\4DOS; the stand-in that came with zundral is in " +
           BuiltShellDirectory() + "\n"},
      {"no STATUS.DAT in the current directory",
       {kShellDir},
       [](const tools::TreeLocations& where) { fs::remove(where.main_dir / "STATUS.DAT"); },
       {"Could Not Find STATUS.DAT File...", "", "You must run ZUNDRAL from your main BBS directory", ""},
       "",
       "",
       "zundral: no STATUS.DAT in {C}/BBS\n"},
      // An empty GFILEPATH is the root of the host, which holds no UPLOADS.DAT.
      {"an empty GFILEPATH",
       {kShellDir},
       [](const tools::TreeLocations& where) {
         tools::WriteBytes(where.main_dir / "STATUS.DAT", tools::EncodeStatus(""));
       },
       {"Could not access \\UPLOADS.DAT", ""},
       "",
       "",
       "zundral: looked for as {C}/UPLOADS.DAT\n"},
      {"no UPLOADS.DAT in the data-files directory",
       {kShellDir},
       [](const tools::TreeLocations& where) { fs::remove(where.data_dir / "UPLOADS.DAT"); },
       {"Could not access C:\\BBS\\GFILES\\UPLOADS.DAT", ""},
       "",
       "",
       "zundral: looked for as {C}/BBS/GFILES/UPLOADS.DAT\n"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    BbsRun bbs;
    // An area with a present file: a run that went on would start the shell.
    bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
    bbs.tree.listings = {{"AREA", {{{"THERE.ZIP", "Present"}, true, ""}}, {}, {}}};
    const tools::TreeLocations& where = bbs.LayOut();
    if (c.damage) c.damage(where);

    RunSettings settings;
    settings.args = c.args;
    const ChildResult run = bbs.Run(settings);

    EXPECT_EQ(run.exit_code, 1);
    const std::vector<std::string> lines = PlainLines(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_TRUE(IsBannerLine(lines[0])) << lines[0];
    EXPECT_EQ(AfterBanner(lines), c.lines);
    EXPECT_TRUE(IsReadablePlainReport(run.out)) << run.out;
    // Standard output is redirected: the stop's first line also goes to
    // standard error.
    std::string reason = c.reason.empty() ? c.lines.front() : c.reason;
    if (c.lines.size() > 1 && c.lines[1].starts_with("Use ")) reason += "; " + c.lines[1];
    // "{C}" in the hint: the host directory of drive C:.
    std::string hint = c.hint;
    if (const size_t at = hint.find("{C}"); at != std::string::npos) hint.replace(at, 3, bbs.drive_c().string());
    EXPECT_EQ(run.err, c.err + "zundral: " + reason + "\n" + hint);
    EXPECT_EQ(bbs.Log(), "") << "no shell may run after a planned stop";

    // With `2>&1` the reason is in the report and is not written again;
    // a hint still follows.
    settings.stderr_on_stdout = true;
    const ChildResult joined = bbs.Run(settings);
    EXPECT_EQ(joined.exit_code, 1);
    EXPECT_EQ(Occurrences(joined.out, c.lines.front()), 1u) << joined.out;
    EXPECT_EQ(joined.out.find("zundral: " + reason), std::string::npos) << joined.out;
    if (!c.hint.empty()) {
      EXPECT_EQ(Occurrences(joined.out, hint), 1u) << joined.out;
    }
  }
}

TEST(DriverE2e, HelpAndVersionAnswerWithoutBannerOrBbs) {
  const std::string help_start = "zundral reports every file that a Telegard BBS lists as present or missing,";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--help", help_start},
      {"-h", help_start},
      {"--version", "ZUNDRAL " ZUNDRAL_VERSION},
  };
  for (const auto& [option, first_line] : cases) {
    SCOPED_TRACE(option);
    BbsRun bbs;
    const tools::TreeLocations& where = bbs.LayOut();
    fs::remove(where.main_dir / "STATUS.DAT");  // no BBS is needed
    RunSettings settings;
    settings.args = {option};
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_FALSE(PlainLines(run.out).empty());
    EXPECT_EQ(PlainLines(run.out).front(), first_line);
    EXPECT_TRUE(IsReadablePlainReport(run.out)) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

// Ctrl-C on a terminal reaches the whole foreground process group: here
// SIGINT goes to the group of zundral and the shell it waits for. The shell
// dies of it, and the run ends at its next console write with the break
// mark and exit code 255: the next file is not described. On a terminal the
// colours are reset after the mark.
TEST(DriverE2e, CtrlCWhileTheShellRunsEndsTheRunWith255) {
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "on a terminal" : "into a pipe");
    BbsRun bbs;
    bbs.tree.shell->program = fs::path(ZUNDRAL_SLOW_SHELL);
    bbs.tree.areas = {{"Area", "SLOW", "C:\\FILES", ""}};
    bbs.tree.listings = {
        {"SLOW", {{{"FIRST.ZIP", "First file"}, true, ""}, {{"SECOND.ZIP", "Second file"}, true, ""}}, {}, {}}};

    bool sent = false;
    RunSettings settings;
    settings.stdout_is_terminal = terminal;
    settings.while_running = [&](pid_t group, const std::string&) {
      // The shell has started once it has written its command line.
      if (!sent && !bbs.Log().empty()) {
        ::kill(-group, SIGINT);
        sent = true;
      }
    };
    const ChildResult run = bbs.Run(settings);

    ASSERT_TRUE(sent) << "the shell never started";
    EXPECT_FALSE(run.timed_out) << "the shell was not interrupted";
    EXPECT_EQ(run.signal, 0) << "zundral must end by itself, not die of the signal";
    EXPECT_EQ(run.exit_code, 255);
    const std::vector<std::string> lines =
        terminal ? SplitKeepingLast(StripConsoleSequences(run.out), "\r\n") : PlainLines(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    std::vector<std::string> expected = Join({Processing("SLOW.DIR"), {ReportLine("FIRST.ZIP", "First file"), "^C"}});
    if (terminal) {
      // No blanks up to column 15 on a terminal, and a last empty piece.
      expected[2] = "  FIRST.ZIP = First file";
      expected.push_back("");
    }
    EXPECT_EQ(AfterBanner(lines), expected);
    EXPECT_TRUE(run.out.ends_with(terminal ? "^C\r\n\x1b[0m" : "^C\n")) << run.out;
    EXPECT_EQ(bbs.Log(), LogOf({Describe("C:\\FILES\\FIRST.ZIP", "First file")}));
    // A redirected report: standard error says how far the run got.
    EXPECT_EQ(run.err, terminal ? "" : "zundral: stopped by Ctrl-C after 0 of 1 listing, 1 file described\n");
  }
}

// A stop signal sent to zundral alone while the shell runs is passed on to
// the shell, which ends at once; zundral waits for it and ends the run: an
// interrupt key as Ctrl-C does, a termination with 128 + its number. A line
// on standard error names the signal and how far the run got (for an
// interrupt key only when the report is not on a terminal, where "^C" says
// it). The next file is not described, and on a terminal the colours are
// reset.
TEST(DriverE2e, StopSignalsToTheProgramAloneReachTheShellAndEndTheRun) {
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
    for (const bool terminal : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (terminal ? " on a terminal" : " into a pipe"));
      BbsRun bbs;
      bbs.tree.shell->program = fs::path(ZUNDRAL_SLOW_SHELL);
      // A first area with no file on disk is walked whole before the shell
      // runs for the second one's first file.
      bbs.tree.areas = {{"Gone", "GONE", "C:\\FILES", ""}, {"Area", "SLOW", "C:\\FILES", ""}};
      bbs.tree.listings = {{"GONE", {Absent("LOST.ZIP", "Lost")}, {}, {}},
                           {"SLOW", {Present("FIRST.ZIP", "First file"), Present("SECOND.ZIP", "Second")}, {}, {}}};
      bool sent = false;
      RunSettings settings;
      settings.stdout_is_terminal = terminal;
      settings.while_running = [&](pid_t pid, const std::string&) {
        if (!sent && !bbs.Log().empty()) {
          ::kill(pid, c.signal);
          sent = true;
        }
      };
      const auto start = std::chrono::steady_clock::now();
      const ChildResult run = bbs.Run(settings);

      ASSERT_TRUE(sent) << "the shell never started";
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15)) << "the shell ran on";
      EXPECT_EQ(run.signal, 0) << "zundral must end by itself";
      EXPECT_EQ(run.exit_code, c.exit_code);
      EXPECT_EQ(bbs.Log(), LogOf({Describe("C:\\FILES\\FIRST.ZIP", "First file")}));
      EXPECT_EQ(run.out.find("SECOND.ZIP"), std::string::npos);
      EXPECT_EQ(run.out.find("not recorded"), std::string::npos);
      const std::string end_mark = terminal ? "^C\r\n" : "^C\n";
      EXPECT_EQ(run.out.find(end_mark) != std::string::npos, c.break_mark) << run.out;
      if (terminal) {
        EXPECT_TRUE(run.out.ends_with("\x1b[0m")) << "colours left set";
      }
      if (c.break_mark && terminal) {
        EXPECT_EQ(run.err, "");
      } else {
        EXPECT_EQ(run.err, std::string("zundral: stopped by ") + c.name + " after 1 of 2 listings, 1 file described\n");
      }
    }
  }
}

// A report that cannot be written is no success: the run stops with one
// line on standard error.
TEST(DriverE2e, AReportThatCannotBeWrittenEndsTheRunWithExitCode1) {
  const struct {
    const char* label;
    fs::path file;
    bool closed;
    std::string reason;
  } cases[] = {
      {"a full disk", "/dev/full", false, "No space left on device"},
      {"a closed standard output", "", true, "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BbsRun bbs;
    bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
    bbs.tree.listings = {{"AREA", {Present("ONE.ZIP", "One"), Present("TWO.ZIP", "Two")}, {}, {}}};
    RunSettings settings;
    settings.stdout_file = c.file;
    settings.stdout_closed = c.closed;
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "zundral: cannot write the report: " + c.reason + "\n");
    // The banner's write fails before any shell starts.
    EXPECT_EQ(bbs.Log(), "");
  }
}

constexpr int kLongListingEntries = 10000;

// A board of one area whose listing holds kLongListingEntries entries,
// present or missing, run with `args` and sent SIGINT once 100 KB of its
// report has been read.
ChildResult InterruptALongListing(bool present, std::vector<std::string> args) {
  BbsRun bbs;
  std::vector<tools::TreeEntry> entries;
  for (int i = 0; i < kLongListingEntries; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.ZIP", i);
    entries.push_back(present ? Present(name, "On disk") : tools::TreeEntry{{name, "Not on disk"}, false, ""});
  }
  bbs.tree.areas = {{"Area", "BIG", "C:\\FILES", ""}};
  bbs.tree.listings = {{"BIG", entries, {}, {}}};

  bool sent = false;
  RunSettings settings;
  settings.args = std::move(args);
  settings.while_running = [&](pid_t pid, const std::string& out) {
    if (!sent && out.size() > 100000) {
      ::kill(pid, SIGINT);
      sent = true;
    }
  };
  const ChildResult run = bbs.Run(settings);
  EXPECT_TRUE(sent);
  return run;
}

// SIGINT to zundral alone while it writes a long report (no shell runs):
// its own handler turns it into the break mark at the next console write.
TEST(DriverE2e, CtrlCDuringTheWalkEndsTheRunWith255) {
  // About 460 KB of report; at most some 130 KB of it can be in the
  // program's buffer and the pipe when the signal is sent at 100 KB read.
  const ChildResult run = InterruptALongListing(false, {kShellDir});

  EXPECT_EQ(run.signal, 0) << "zundral died of the signal instead of handling it";
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_TRUE(run.out.ends_with("^C\n")) << run.out.substr(run.out.size() > 200 ? run.out.size() - 200 : 0);
  EXPECT_EQ(run.out.find("ZUNDRAL Finished!"), std::string::npos);
  EXPECT_LT(run.out.size(), kLongListingEntries * 46u) << "the walk went on";
  EXPECT_EQ(run.err, "zundral: stopped by Ctrl-C after 0 of 1 listing, 0 files described\n");
}

// Ctrl-C during a long --check with the report redirected: standard error
// says how many present files were checked before the stop, with a comma
// between groups of three digits, and no fewer than the report shows.
TEST(DriverE2e, CtrlCDuringACheckSaysHowManyFilesWereChecked) {
  const ChildResult run = InterruptALongListing(true, {"--check", kShellDir});

  EXPECT_EQ(run.exit_code, 255);
  std::smatch match;
  const std::regex line("zundral: stopped by Ctrl-C after 0 of 1 listing, ([0-9]{1,3}(,[0-9]{3})+) files checked\n");
  ASSERT_TRUE(std::regex_match(run.err, match, line)) << run.err;
  std::string digits = match[1];
  std::erase(digits, ',');
  const long checked = std::stol(digits);
  std::set<std::string> shown;
  for (size_t at = run.out.find(".ZIP"); at != std::string::npos; at = run.out.find(".ZIP", at + 4))
    if (at >= 6) shown.insert(run.out.substr(at - 6, 6));
  EXPECT_GE(checked, static_cast<long>(shown.size()));
  EXPECT_LT(checked, kLongListingEntries) << "the walk went on";
}

}  // namespace
}  // namespace zundral::test
