// The program on a real terminal: tmux runs it in a pane, and the captured
// screen, with its colours, is compared cell by cell.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <optional>
#include <regex>
#include <thread>

#include <gtest/gtest.h>
#include <zundral/version.h>

#include "bbs_run.h"
#include "report_text.h"

namespace zundral::test {
namespace {

namespace fs = std::filesystem;

constexpr int kDefault = -1;  // the terminal's default foreground

// One row of the captured screen: its characters (ASCII here) and the
// foreground colour (SGR code) of each.
struct Row {
  std::string text;
  std::vector<int> colour;
};

// Reads "capture-pane -p -e" output: text with SGR sequences where the
// attributes change.
std::vector<Row> ParseScreen(const std::string& capture) {
  std::vector<Row> rows(1);
  int colour = kDefault;
  for (size_t i = 0; i < capture.size(); ++i) {
    const char c = capture[i];
    if (c == '\n') {
      rows.emplace_back();
    } else if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      const size_t end = capture.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') {
        std::vector<std::string> params = SplitKeepingLast(capture.substr(i + 2, end - i - 2), ";");
        for (size_t p = 0; p < params.size(); ++p) {
          const int code = params[p].empty() ? 0 : std::stoi(params[p]);
          if (code == 0 || code == 39) colour = kDefault;
          if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) colour = code;
          if (code == 38 || code == 48) break;  // extended colours: not used by the program
        }
      }
      i = end;
    } else {
      rows.back().text.push_back(c);
      rows.back().colour.push_back(colour);
    }
  }
  return rows;
}

// The text at `column` (0-based) of `row`, and that every non-blank
// character of it has `colour`.
void ExpectCells(const std::vector<Row>& screen, size_t row, size_t column, const std::string& text, int colour) {
  SCOPED_TRACE("row " + std::to_string(row + 1) + ": \"" + text + "\"");
  ASSERT_LT(row, screen.size());
  const Row& r = screen[row];
  ASSERT_GE(r.text.size(), column + text.size()) << r.text;
  EXPECT_EQ(r.text.substr(column, text.size()), text);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ') {
      EXPECT_EQ(r.colour[column + i], colour) << "at column " << column + i + 1;
    }
  }
}

std::optional<std::string> FindTmux() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    const fs::path candidate = fs::path(dir) / "tmux";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class Tmux {
 public:
  Tmux(std::string program, fs::path socket) : program_(std::move(program)), socket_(std::move(socket)) {}
  ~Tmux() { Call({"kill-server"}); }

  ChildResult Call(std::vector<std::string> args) {
    ChildOptions options;
    options.program = program_;
    // The socket by its name in the working directory: a Unix socket's
    // path holds at most 107 bytes, a temporary directory's may be longer.
    options.args = {"-S", socket_.filename().string(), "-f", "/dev/null"};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.cwd = socket_.parent_path();
    options.env = BaseEnvironment();
    options.env.push_back("TERM=xterm-256color");
    // The pane's shell, which tmux otherwise takes from the user's login
    // shell: that may be nologin.
    options.env.push_back("SHELL=/bin/sh");
    return RunChild(options);
  }

 private:
  std::string program_;
  fs::path socket_;
};

// Runs the program in a tmux pane of the given size and returns the
// captured screen once the pane's shell has printed the exit code.
// `after` follows the program's arguments on the pane's command line (more
// arguments, redirections); `watch` sees each capture while the program
// runs.
std::vector<Row> RunInTmux(BbsRun& bbs, const std::string& tmux_program, int columns,
                           const std::string& shell_directory = "C:\\4DOS", const std::string& after = "",
                           const std::function<void(const std::string&)>& watch = nullptr) {
  const tools::TreeLocations& where = bbs.LayOut();
  // After the program, the pane's shell prints its exit code in whatever
  // colour the program left, then waits to be captured.
  const std::string command = "cd " + Quoted(where.main_dir.string()) +
                              " && env -u NO_COLOR ZUNDRAL_DRIVE_C=" + Quoted(bbs.drive_c().string()) +
                              " ZUNDRAL_SHELL_LOG=" + Quoted(bbs.log_path().string()) + " " + Quoted(ZUNDRAL_PROGRAM) +
                              " " + Quoted(shell_directory) + after + "; printf 'EXIT=%d' $?; sleep 60";
  Tmux tmux(tmux_program, bbs.scratch() / "tmux.sock");
  const ChildResult started = tmux.Call({"new-session", "-d", "-x", std::to_string(columns), "-y", "40", command});
  EXPECT_EQ(started.exit_code, 0) << started.err;

  std::string capture;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (capture.find("EXIT=") == std::string::npos && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    capture = tmux.Call({"capture-pane", "-p", "-e"}).out;
    if (watch) watch(capture);
  }
  EXPECT_NE(capture.find("EXIT="), std::string::npos) << "the program did not end:\n" << capture;
  return ParseScreen(capture);
}

// Row 2 names the data files' host folder; a folder too long for the
// screen's `width` goes on over the rows below, which are checked and taken
// out, so that the report's rows follow as on a DOS screen.
// The folder may hold letters beyond ASCII: the screen's rows are counted in
// characters (each one column wide here), not in UTF-8 bytes.
void ExpectDataFilesRows(std::vector<Row>& screen, const std::string& folder, size_t width) {
  const std::string line = "Data files in " + folder;
  const size_t columns = static_cast<size_t>(
      std::count_if(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  const size_t rows = (columns + width - 1) / width;
  ASSERT_GT(screen.size(), rows);
  std::string shown;
  for (size_t row = 1; row <= rows; ++row) shown += screen[row].text;
  EXPECT_EQ(shown, line);
  screen.erase(screen.begin() + 2, screen.begin() + 1 + static_cast<std::ptrdiff_t>(rows));
}

TEST(TerminalE2e, BannerReportAndSummaryInColourAndTheColoursResetAtTheEnd) {
  const std::optional<std::string> tmux_program = FindTmux();
  if (!tmux_program) GTEST_SKIP() << "tmux is not installed";

  BbsRun bbs;
  bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
  bbs.tree.listings = {{"AREA", {{{"X", "Described"}, true, ""}, {{"GONE.ZIP", "Gone"}, false, ""}}, {}, {}}};
  // Wide enough for the whole title on one row.
  std::vector<Row> screen = RunInTmux(bbs, *tmux_program, 100);
  ASSERT_GE(screen.size(), 14u);

  // Row 1: the title; the credit text between the description and the
  // version is the program's own, in yellow.
  const std::string description = "4DOS File Description Generator For Telegard";
  ExpectCells(screen, 0, 0, "ZUNDRAL ", 94);
  ExpectCells(screen, 0, 8, description, 97);
  const std::string& title = screen[0].text;
  const size_t version = title.rfind("v" ZUNDRAL_VERSION);
  ASSERT_NE(version, std::string::npos) << title;
  ASSERT_GT(version, 8 + description.size() + 1) << "no credit text";
  const size_t credit = 8 + description.size();
  ExpectCells(screen, 0, credit, title.substr(credit, version - credit), 93);
  EXPECT_EQ(title[credit], ' ');
  EXPECT_EQ(title[version - 1], ' ');
  ExpectCells(screen, 0, version, "v" ZUNDRAL_VERSION, 97);
  EXPECT_EQ(title.size(), version + 5);
  // Row 2, empty in the DOS program, names the data files' host folder.
  ExpectDataFilesRows(screen, (bbs.drive_c() / "BBS" / "GFILES").string(), 100);

  ExpectCells(screen, 2, 0, "Processing *.DIR file: AREA.DIR", 93);
  EXPECT_EQ(screen[3].text, "");
  ExpectCells(screen, 4, 0, "  X", 97);
  ExpectCells(screen, 4, 14, " = ", 37);
  ExpectCells(screen, 4, 17, "Described", 94);
  EXPECT_EQ(screen[4].text.size(), 17u + 9u);
  ExpectCells(screen, 5, 0, "  GONE.ZIP", 97);
  ExpectCells(screen, 5, 14, " = ", 37);
  ExpectCells(screen, 5, 17, "File Does Not Actually Exist!", 31);
  EXPECT_EQ(screen[6].text, "");

  ExpectCells(screen, 7, 0, "ZUNDRAL Finished!", 92);
  EXPECT_EQ(screen[8].text, "");
  ExpectCells(screen, 9, 0, "Total *.DIR Files Processed: 1", 97);
  ExpectCells(screen, 10, 0, "       Total Good Filenames: 1", 97);
  ExpectCells(screen, 11, 0, "   Total Non-Existing Files: 1", 97);
  EXPECT_EQ(screen[12].text, "");
  // What follows the program is in the terminal's default colours.
  ExpectCells(screen, 13, 0, "EXIT=0", kDefault);

  EXPECT_EQ(bbs.Log(), LogOf({Describe("C:\\FILES\\X", "Described")}));
}

// On an 80-column screen the title stays on row 1 with row 2 the data
// files' line (57
// characters plus the credit text, at most 79 in all).
TEST(TerminalE2e, TheTitleFitsRow1OfAn80ColumnScreen) {
  const std::optional<std::string> tmux_program = FindTmux();
  if (!tmux_program) GTEST_SKIP() << "tmux is not installed";

  BbsRun bbs;
  std::vector<Row> screen = RunInTmux(bbs, *tmux_program, 80);
  ASSERT_GE(screen.size(), 3u);
  EXPECT_TRUE(IsBannerLine(screen[0].text)) << screen[0].text;
  EXPECT_LE(screen[0].text.size(), 79u);
  ExpectDataFilesRows(screen, (bbs.drive_c() / "BBS" / "GFILES").string(), 80);
  ExpectCells(screen, 2, 0, "ZUNDRAL Finished!", 92);
}

// A warning written before the report starts stays on the screen: the
// banner's clearing of the screen comes before it, not after.
TEST(TerminalE2e, AWarningBeforeTheReportStaysOnTheScreen) {
  const std::optional<std::string> tmux_program = FindTmux();
  if (!tmux_program) GTEST_SKIP() << "tmux is not installed";

  BbsRun bbs;
  const std::vector<Row> screen = RunInTmux(bbs, *tmux_program, 200, "Q:\\4DOS");
  ASSERT_GE(screen.size(), 3u);
  EXPECT_TRUE(IsBannerLine(screen[0].text)) << screen[0].text;
  bool warning_seen = false;
  for (const Row& row : screen) {
    if (row.text.starts_with("zundral: drive Q: is not mapped; set ZUNDRAL_DRIVE_Q to its directory"))
      warning_seen = true;
  }
  EXPECT_TRUE(warning_seen);
}

// Files on a drive that the board's DOSBox configuration does not mount:
// the hint names the configuration, comes once, and stands right above the
// first report line of that drive, as a person sees the screen; the files
// are not called missing, and the run fails.
TEST(TerminalE2e, TheHintForADriveTheConfigurationLacksStandsAboveItsFirstLine) {
  const std::optional<std::string> tmux_program = FindTmux();
  if (!tmux_program) GTEST_SKIP() << "tmux is not installed";

  BbsRun bbs;
  bbs.tree.areas = {
      {"Area", "AREA", "C:\\FILES", ""}, {"Away", "AWAY", "D:\\FILES", ""}, {"Far", "FAR", "d:\\OTHER", ""}};
  bbs.tree.listings = {{"AREA", {Present("X", "Described")}, {}, {}},
                       {"AWAY", {Absent("ONE.ZIP", "One"), Absent("TWO.ZIP", "Two")}, {}, {}},
                       {"FAR", {Absent("THREE.ZIP", "Three")}, {}, {}}};
  const tools::TreeLocations& where = bbs.LayOut();
  std::ofstream(where.main_dir / "dosbox.conf") << "[autoexec]\nmount c \"" << bbs.drive_c().string() << "\"\n";
  std::vector<Row> screen = RunInTmux(bbs, *tmux_program, 200, "C:\\4DOS", " --dosbox-conf dosbox.conf");
  ExpectDataFilesRows(screen, (bbs.drive_c() / "BBS" / "GFILES").string(), 200);
  ASSERT_GE(screen.size(), 25u);

  ExpectCells(screen, 2, 0, "Processing *.DIR file: AREA.DIR", 93);
  ExpectCells(screen, 4, 0, "  X", 97);
  ExpectCells(screen, 4, 17, "Described", 94);
  ExpectCells(screen, 6, 0, "Processing *.DIR file: AWAY.DIR", 93);
  EXPECT_EQ(screen[7].text, "");
  // In the terminal's own colours, not the report's.
  ExpectCells(screen, 8, 0,
              "zundral: drive D: is not mapped: the DOSBox configuration dosbox.conf does not mount D:; set "
              "ZUNDRAL_DRIVE_D to its directory",
              kDefault);
  for (const auto& [row, name] : {std::pair{9, "  ONE.ZIP"}, {10, "  TWO.ZIP"}, {14, "  THREE.ZIP"}}) {
    ExpectCells(screen, row, 0, name, 97);
    ExpectCells(screen, row, 14, " = ", 37);
    ExpectCells(screen, row, 17, "Drive D: Not Mapped", 31);
  }
  EXPECT_EQ(screen[11].text, "");
  ExpectCells(screen, 12, 0, "Processing *.DIR file: FAR.DIR", 93);
  ExpectCells(screen, 16, 0, "ZUNDRAL Finished!", 92);
  ExpectCells(screen, 20, 0, "   Total Non-Existing Files: 0", 97);
  ExpectCells(screen, 21, 0, "   Files On Unmapped Drives: 3", 97);
  EXPECT_EQ(screen[22].text, "");
  // Said again below the summary.
  ExpectCells(screen, 23, 0,
              "zundral: drive D: is not mapped: the DOSBox configuration dosbox.conf does not mount D:; set "
              "ZUNDRAL_DRIVE_D to its directory",
              kDefault);
  ExpectCells(screen, 24, 0, "EXIT=2", kDefault);
  EXPECT_EQ(std::count_if(screen.begin(), screen.end(), [](const Row& row) { return row.text.starts_with("zundral"); }),
            2);
}

struct ProgressCase {
  const char* name;
  std::string after;  // arguments and redirections after the shell directory
  bool shown;
};

// The progress line on standard error while the report's lines are not on
// the screen: redrawn while the run goes on, gone at its end, and never in
// the report. Not shown when standard error is a file, nor with --quiet.
TEST(TerminalE2e, AProgressLineWhileTheReportIsNotOnTheScreen) {
  const std::optional<std::string> tmux_program = FindTmux();
  if (!tmux_program) GTEST_SKIP() << "tmux is not installed";
  const std::vector<ProgressCase> cases = {
      {"--json > file", " --json > report.json", true},
      {"--json > file 2> file", " --json > report.json 2> errors.txt", false},
      {"--quiet", " --json -q > report.json", false},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.name);
    BbsRun bbs;
    // A shell that takes a while, so that the run lasts over a second.
    bbs.tree.shell->program = WriteScript(bbs.scratch(), "slow.sh", "#!/bin/sh\nsleep 0.02\n");
    for (const char* area : {"ONE", "TWO", "THREE"}) {
      bbs.tree.areas.push_back({area, area, std::string("C:\\") + area, ""});
      std::vector<tools::TreeEntry> entries;
      for (int n = 0; n < 20; ++n) entries.push_back(Present("F" + std::to_string(n) + ".ZIP", "File"));
      bbs.tree.listings.push_back({area, entries, {}, {}});
    }
    bbs.LayOut();
    const std::string report_file = (bbs.scratch() / "report.json").string();
    const std::string errors_file = (bbs.scratch() / "errors.txt").string();
    std::string after = c.after;
    after.replace(after.find("report.json"), 11, Quoted(report_file));
    if (const size_t at = after.find("errors.txt"); at != std::string::npos) after.replace(at, 10, Quoted(errors_file));

    const std::regex progress("[0-3]/3 listings, [0-9]+ files");
    bool seen = false;
    const std::vector<Row> screen =
        RunInTmux(bbs, *tmux_program, 100, "C:\\4DOS", after, [&](const std::string& capture) {
          if (std::regex_search(capture, progress)) seen = true;
        });
    EXPECT_EQ(seen, c.shown);
    // At the end the line is blanked out: the pane's shell writes the exit
    // code at its start.
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen[0].text, "EXIT=0");

    std::ifstream report(report_file, std::ios::binary);
    size_t lines = 0;
    for (std::string line; std::getline(report, line); ++lines) ASSERT_EQ(line.rfind("{\"type\":", 0), 0u) << line;
    EXPECT_EQ(lines, 1u + 60u + 3u + 1u);  // the data files, the files, the listings, the summary
    std::ifstream errors(errors_file, std::ios::binary);
    std::ostringstream error_text;
    error_text << errors.rdbuf();
    EXPECT_EQ(error_text.str(), "");
  }
}

struct ModeCase {
  const char* name;
  std::vector<std::string> env;
  bool colour;    // colour sequences
  bool terminal;  // clear screen, column moves and CR LF
};

// Terminal mode comes from standard output being a terminal, TERM and
// NO_COLOR, as the program finds them in a real process.
TEST(TerminalE2e, ConsoleModeFollowsTheTerminalTermAndNoColor) {
  const std::vector<ModeCase> cases = {
      {"TERM=xterm", {"TERM=xterm"}, true, true},
      {"TERM=dumb", {"TERM=dumb"}, false, false},
      {"NO_COLOR=1", {"NO_COLOR=1"}, false, true},
      {"NO_COLOR empty", {"NO_COLOR="}, true, true},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    BbsRun bbs;
    bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
    bbs.tree.listings = {{"AREA", {{{"X", "Described"}, true, ""}}, {}, {}}};
    RunSettings settings;
    settings.stdout_is_terminal = true;
    settings.env = c.env;
    const ChildResult run = bbs.Run(settings);

    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.find("\x1b[94mZUNDRAL ") != std::string::npos, c.colour);
    EXPECT_EQ(std::regex_search(run.out, std::regex("\x1b\\[[0-9;]*m")), c.colour);
    EXPECT_EQ(run.out.starts_with("\x1b[2J\x1b[H"), c.terminal);
    const std::string line_end = c.terminal ? "\r\n" : "\n";
    const std::string report_line = c.terminal ? "  X = Described" : "  X            = Described";
    std::vector<std::string> lines = SplitKeepingLast(StripConsoleSequences(run.out), line_end);
    ASSERT_GE(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines[4], report_line);
    if (!c.terminal) {
      EXPECT_EQ(run.out.find_first_of("\x1b\r"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace zundral::test
