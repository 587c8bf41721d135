// The DESCRIPT.ION lines of files gone from their folder: listed by
// --check, removed by --remove-stale; a file that stands in another letter
// case keeps its line, and so does every line of a file that exists.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bbs_run.h"
#include "report_text.h"
#include "tests/support/file_bytes.h"

namespace zundral::test {
namespace {

namespace fs = std::filesystem;

// Lines of A.ZIP (listed), readme.txt (on disk as README.TXT), SUB (a
// folder), OLD.ZIP and "Gone For Good.txt" (both gone), a Ctrl-D tail and a
// Ctrl-Z end mark.
constexpr const char* kFilesDescriptIon =
    "A.ZIP Aaa\r\n"
    "OLD.ZIP Deleted by hand\r\n"
    "readme.txt Read me\r\n"
    "\"Gone For Good.txt\" Long gone\x04info\r\n"
    "SUB A folder\r\n"
    "\x1a";
constexpr const char* kFilesKept =
    "A.ZIP Aaa\r\n"
    "readme.txt Read me\r\n"
    "SUB A folder\r\n"
    "\x1a";

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class StaleLinesE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    bbs_.tree.shell->program = ZUNDRAL_SHELL_PROGRAM;
    bbs_.tree.areas = {{"Main", "MAIN", "C:\\FILES", ""}, {"Other", "OTHER", "C:\\OTHER", ""}};
    bbs_.tree.listings = {{"MAIN", {Present("A.ZIP", "Aaa")}, {}, {}}, {"OTHER", {Absent("B.ZIP", "Bee")}, {}, {}}};
    bbs_.LayOut();
    WriteFile(files() / "README.TXT", "text");
    fs::create_directory(files() / "SUB");
    WriteFile(files() / "DESCRIPT.ION", kFilesDescriptIon);
    // A file whose every line is of a file gone: it goes.
    WriteFile(other() / "descript.ion", "GONE.ZIP Gone\r\n");
  }
  fs::path files() const { return bbs_.drive_c() / "FILES"; }
  fs::path other() const { return bbs_.drive_c() / "OTHER"; }
  ChildResult Run(std::vector<std::string> args) {
    RunSettings settings;
    settings.args = std::move(args);
    settings.args.push_back(kShellDir);
    return bbs_.Run(settings);
  }

  BbsRun bbs_;
};

TEST_F(StaleLinesE2e, CheckListsThemAndChangesNothing) {
  const ChildResult run = Run({"--check"});
  const std::vector<std::string> lines = PlainLines(run.out);
  EXPECT_TRUE(HasLine(lines, "  DESCRIPT.ION line of a file gone: OLD.ZIP")) << run.out;
  EXPECT_TRUE(HasLine(lines, "  DESCRIPT.ION line of a file gone: Gone For Good.txt")) << run.out;
  EXPECT_TRUE(HasLine(lines, "  DESCRIPT.ION line of a file gone: GONE.ZIP")) << run.out;
  EXPECT_TRUE(HasLine(lines, "   Stale DESCRIPT.ION Lines: 3")) << run.out;
  for (const char* kept : {"A.ZIP", "readme.txt", "SUB"})
    EXPECT_FALSE(HasLine(lines, std::string("  DESCRIPT.ION line of a file gone: ") + kept)) << run.out;
  EXPECT_EQ(ReadFile(files() / "DESCRIPT.ION"), kFilesDescriptIon);
  EXPECT_TRUE(fs::exists(other() / "descript.ion"));

  // The same lines as JSON, with their folder.
  const ChildResult json = Run({"--check", "--json"});
  EXPECT_NE(json.out.find(R"({"type":"stale_line","name":"OLD.ZIP","directory":"C:\\FILES\\",)"), std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find(R"("stale_lines":3,"stale_lines_removed":0)"), std::string::npos) << json.out;

  EXPECT_EQ(Run({"--check", "--remove-stale"}).exit_code, 1) << "a usage error";
}

TEST_F(StaleLinesE2e, RemoveStaleRemovesOnlyTheLinesOfFilesGone) {
  const ChildResult run = Run({"--changed-only", "--remove-stale"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::vector<std::string> lines = PlainLines(run.out);
  EXPECT_TRUE(HasLine(lines, "  DESCRIPT.ION line removed, file gone: OLD.ZIP")) << run.out;
  EXPECT_TRUE(HasLine(lines, "        Stale Lines Removed: 3")) << run.out;
  // Every other byte as it was: the lines of files that stand, in any
  // letter case, and the end mark.
  EXPECT_EQ(ReadFile(files() / "DESCRIPT.ION"), kFilesKept);
  EXPECT_FALSE(fs::exists(other() / "descript.ion")) << "no line left: the file goes";

  // Nothing left to remove: the summary has no line of it.
  const ChildResult again = Run({"--changed-only", "--remove-stale"});
  EXPECT_EQ(again.out.find("Stale"), std::string::npos) << again.out;
  EXPECT_EQ(ReadFile(files() / "DESCRIPT.ION"), kFilesKept);
}

TEST_F(StaleLinesE2e, NewsSaysWhatWasRemoved) {
  const fs::path state = bbs_.scratch() / "state.json";
  const ChildResult first = Run({"--since-last-run", "--state", state.string()});
  EXPECT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(ReadFile(files() / "DESCRIPT.ION").find("OLD.ZIP"), 0u + 11) << "not removed without the option";
  const ChildResult second = Run({"--since-last-run", "--remove-stale", "--state", state.string()});
  const std::vector<std::string> lines = PlainLines(second.out);
  ASSERT_GE(lines.size(), 3u) << second.out;
  EXPECT_EQ(lines[0], "Data files in " + (bbs_.drive_c() / "BBS" / "GFILES").string());
  EXPECT_EQ(lines[2], "ZUNDRAL: news since the last run:");
  EXPECT_TRUE(HasLine(lines, "DESCRIPT.ION line removed, file gone: C:\\FILES\\OLD.ZIP")) << second.out;
  EXPECT_TRUE(HasLine(lines, "DESCRIPT.ION line removed, file gone: C:\\OTHER\\GONE.ZIP")) << second.out;
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(Run({"--since-last-run", "--remove-stale", "--state", state.string()}).out, "") << "nothing new";
}

}  // namespace
}  // namespace zundral::test
