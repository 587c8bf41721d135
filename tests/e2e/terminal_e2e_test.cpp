// The program on a real terminal: tmux runs it in a pane, and the captured
// screen, with its colours, is compared cell by cell.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/bbs_run.h"
#include "tests/e2e/report_text.h"

namespace zundral::e2e {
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
    options.args = {"-S", socket_.string(), "-f", "/dev/null"};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.cwd = socket_.parent_path();
    options.env = BaseEnvironment();
    options.env.push_back("TERM=xterm-256color");
    return RunChild(options);
  }

 private:
  std::string program_;
  fs::path socket_;
};

TEST(TerminalE2e, BannerReportAndSummaryInColourAndTheColoursResetAtTheEnd) {
  const std::optional<std::string> tmux_program = FindTmux();
  if (!tmux_program) GTEST_SKIP() << "tmux is not installed";

  BbsRun bbs;
  bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
  bbs.tree.listings = {{"AREA", {{{"X", "Described"}, true, ""}, {{"GONE.ZIP", "Gone"}, false, ""}}, {}, {}}};
  const tools::TreeLocations& where = bbs.LayOut();

  // After the program, the pane's shell prints its exit code in whatever
  // colour the program left, then waits to be captured.
  const std::string command = "cd " + Quoted(where.main_dir.string()) + " && env -u NO_COLOR ZUNDRAL_DRIVE_C=" +
                              Quoted(bbs.drive_c().string()) + " ZUNDRAL_SHELL_LOG=" +
                              Quoted(bbs.log_path().string()) + " " + Quoted(ZUNDRAL_PROGRAM) +
                              " 'C:\\4DOS'; printf 'EXIT=%d' $?; sleep 60";
  Tmux tmux(*tmux_program, bbs.scratch() / "tmux.sock");
  const ChildResult started = tmux.Call({"new-session", "-d", "-x", "100", "-y", "40", command});
  ASSERT_EQ(started.exit_code, 0) << started.err;

  std::string capture;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (capture.find("EXIT=") == std::string::npos && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    capture = tmux.Call({"capture-pane", "-p", "-e"}).out;
  }
  ASSERT_NE(capture.find("EXIT="), std::string::npos) << "the program did not end:\n" << capture;
  const std::vector<Row> screen = ParseScreen(capture);

  // Row 1: the title; the credit text between the description and the
  // version is the program's own, in yellow.
  const std::string description = "4DOS File Description Generator For Telegard";
  ExpectCells(screen, 0, 0, "ZUNDRAL ", 94);
  ExpectCells(screen, 0, 8, description, 97);
  const std::string& title = screen[0].text;
  const size_t version = title.rfind("v0.50");
  ASSERT_NE(version, std::string::npos) << title;
  ASSERT_GT(version, 8 + description.size() + 1) << "no credit text";
  const size_t credit = 8 + description.size();
  ExpectCells(screen, 0, credit, title.substr(credit, version - credit), 93);
  EXPECT_EQ(title[credit], ' ');
  EXPECT_EQ(title[version - 1], ' ');
  ExpectCells(screen, 0, version, "v0.50", 97);
  EXPECT_EQ(title.size(), version + 5);
  EXPECT_EQ(screen[1].text, "");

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

}  // namespace
}  // namespace zundral::e2e
