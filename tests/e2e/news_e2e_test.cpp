// --since-last-run over nights on one board, with the stand-in writing and
// the state in a temporary directory; the areas and drives left out; the
// exit codes of --fail-on-missing.

#include <sys/mount.h>
#include <unistd.h>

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

// The board of the nights: two areas, one file missing from the start.
void LayOutBoard(BbsRun& bbs, std::vector<tools::TreeEntry> main_entries) {
  bbs.tree.shell->program = ZUNDRAL_SHELL_PROGRAM;
  bbs.tree.areas = {{"Main", "MAIN", "C:\\FILES", ""}, {"Games", "GAMES", "C:\\GAMES", ""}};
  bbs.tree.listings = {{"MAIN", std::move(main_entries), {}, {}},
                       {"GAMES", {Present("DOOM.ZIP", "Doom"), Present("KEEN.ZIP", "Keen")}, {}, {}}};
  tools::LayOutTree(bbs.tree);
}

std::vector<tools::TreeEntry> FirstEntries() {
  return {Present("A.ZIP", "Aaa"), Present("B.ZIP", "Bee"), Absent("GONE.ZIP", "Gone long ago")};
}

TEST(NewsE2e, ThreeNightsOnOneBoard) {
  BbsRun bbs;
  LayOutBoard(bbs, FirstEntries());
  bbs.LayOut();
  const fs::path state = bbs.scratch() / "state" / "board.json";
  const auto night = [&](std::vector<std::string> extra = {}) {
    RunSettings settings;
    settings.args = {"--since-last-run", "--state", state.string()};
    settings.args.insert(settings.args.end(), extra.begin(), extra.end());
    settings.args.push_back(kShellDir);
    return bbs.Run(settings);
  };
  const bool root = ::geteuid() == 0;
  // A night with news names the data files' folder first, as every report does.
  const std::string data_files_line = "Data files in " + (bbs.drive_c() / "BBS" / "GFILES").string();
  const auto news_lines = [&](const std::string& out) {
    std::vector<std::string> lines = PlainLines(out);
    EXPECT_GE(lines.size(), 2u) << out;
    if (lines.size() < 2) return lines;
    EXPECT_EQ(lines[0], data_files_line);
    EXPECT_EQ(lines[1], "");
    lines.erase(lines.begin(), lines.begin() + 2);
    return lines;
  };

  // Night 1: the first, everything as found.
  const ChildResult first = night();
  EXPECT_EQ(first.exit_code, 0) << first.err;
  const std::vector<std::string> first_lines = news_lines(first.out);
  ASSERT_GE(first_lines.size(), 4u) << first.out;
  EXPECT_EQ(first_lines[0], "ZUNDRAL: first run with this state file; what it found:");
  EXPECT_EQ(first_lines[1], "Newly missing: C:\\FILES\\GONE.ZIP");
  EXPECT_EQ(first_lines[2], "4 descriptions added, 0 changed");
  EXPECT_TRUE(fs::exists(state));

  // Night 2: nothing new: not a byte, exit 0.
  const ChildResult second = night({"--fail-on-missing"});
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(second.exit_code, 0);

  // Night 3: a file deleted, two added, a listing's description edited, and
  // (as a user other than root, whom permissions do not stop) a folder made
  // read-only.
  fs::remove(bbs.drive_c() / "FILES" / "A.ZIP");
  LayOutBoard(bbs, {Present("A.ZIP", "Aaa"), Present("B.ZIP", "Bee, edited"), Absent("GONE.ZIP", "Gone long ago"),
                    Present("NEW1.ZIP", "One"), Present("NEW2.ZIP", "Two")});
  fs::remove(bbs.drive_c() / "FILES" / "A.ZIP");
  const fs::path games = bbs.drive_c() / "GAMES";
  WriteFile(games / "DOOM.ZIP", "changed");
  LayOutBoard(bbs, {Present("A.ZIP", "Aaa"), Present("B.ZIP", "Bee, edited"), Absent("GONE.ZIP", "Gone long ago"),
                    Present("NEW1.ZIP", "One"), Present("NEW2.ZIP", "Two")});
  fs::remove(bbs.drive_c() / "FILES" / "A.ZIP");
  // Descriptions of GAMES that the stand-in must write: changed in the
  // listing, into a folder it may not write (by its permissions for a user
  // other than root; for root, on a read-only bind mount where one can be
  // made).
  const auto games_entries = bbs.tree.listings[1].entries;
  bbs.tree.listings[1].entries = {Present("DOOM.ZIP", "Doom II"), Present("KEEN.ZIP", "Keen 4")};
  tools::LayOutTree(bbs.tree);
  const std::string games_path = games.string();
  bool read_only = false;
  if (!root) {
    fs::permissions(games, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    read_only = true;
  } else if (::mount(games_path.c_str(), games_path.c_str(), nullptr, MS_BIND, nullptr) == 0) {
    read_only = ::mount(nullptr, games_path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    if (!read_only) ::umount2(games_path.c_str(), MNT_DETACH);
  }
  if (!read_only) {
    // Nothing to make read-only here: GAMES stays as it was.
    bbs.tree.listings[1].entries = games_entries;
    tools::LayOutTree(bbs.tree);
  }
  fs::remove(bbs.drive_c() / "FILES" / "A.ZIP");  // laid out again with the tree
  const ChildResult third = night({"--fail-on-missing"});
  if (root && read_only) {
    // Night 4, the folder still on its read-only file system: a problem
    // known from the night before, which the shell is not left to say
    // again, so nothing at all.
    const ChildResult fourth = night();
    EXPECT_EQ(fourth.out, "");
    EXPECT_EQ(fourth.err, "");
    EXPECT_EQ(fourth.exit_code, 0);
  }
  if (!root)
    fs::permissions(games, fs::perms::owner_write, fs::perm_options::add);
  else if (read_only)
    ::umount2(games_path.c_str(), MNT_DETACH);
  std::vector<std::string> expected = {"ZUNDRAL: news since the last run:"};
  if (read_only) expected.push_back("Descriptions not recorded in C:\\GAMES\\ (2 files): ");
  expected.insert(expected.end(), {"Newly missing: C:\\FILES\\A.ZIP",
                                   "Description changed: C:\\FILES\\B.ZIP = Bee, edited (it said \"Bee\")",
                                   "Description added: C:\\FILES\\NEW1.ZIP = One",
                                   "Description added: C:\\FILES\\NEW2.ZIP = Two", "", "2 files missing, 1 new"});
  std::vector<std::string> news = news_lines(third.out);
  ASSERT_GE(news.size(), expected.size()) << third.out;
  news.resize(expected.size());
  if (read_only) news[1] = news[1].substr(0, news[1].find("): ") + 3);  // the reason
  EXPECT_EQ(news, expected) << third.out;
  EXPECT_NE(third.out.find("Descriptions Added: 2"), std::string::npos) << third.out;
  EXPECT_NE(third.out.find("Descriptions Changed: 1"), std::string::npos) << third.out;
  EXPECT_EQ(third.exit_code, 2) << "newly missing, with --fail-on-missing";

  // A damaged state file is named and replaced; the run counts as the first.
  WriteFile(state, "{\"format\": \"zundral-state\", \"version\": 1, \"board\": 7}");
  const ChildResult damaged = night();
  EXPECT_NE(damaged.err.find("the state file " + state.string() + " is not trusted: it is damaged; it is replaced"),
            std::string::npos)
      << damaged.err;
  EXPECT_EQ(news_lines(damaged.out).at(0), "ZUNDRAL: first run with this state file; what it found:");
  const ChildResult after = night();
  EXPECT_EQ(after.out, "") << "the replaced file is trusted";
  EXPECT_EQ(after.exit_code, 0);
}

TEST(NewsE2e, StateFileNeverAmongTheBoardsFiles) {
  BbsRun bbs;
  LayOutBoard(bbs, FirstEntries());
  RunSettings settings;
  settings.args = {"--since-last-run", "--state", "news.json", kShellDir};
  const ChildResult run = bbs.Run(settings);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.out.find("would lie among the board's own files"), std::string::npos) << run.out;
  EXPECT_EQ(bbs.Log(), "");
}

TEST(NewsE2e, AreasAndDrivesLeftOut) {
  BbsRun bbs;
  LayOutBoard(bbs, FirstEntries());
  bbs.tree.areas.push_back({"CD-ROM", "CDROM", "E:\\CD", ""});
  bbs.tree.listings.push_back({"CDROM", {Absent("DISC.ZIP", "On the disc")}, {}, {}});
  bbs.LayOut();
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string left_out;  // the summary's line; empty: none
  } rows[] = {
      {{}, 2, ""},  // drive E: is not mapped
      {{"--exclude-drive", "e"}, 0, "             Areas Left Out: 1 (CD-ROM)"},
      {{"--exclude-area", "cd-rom"}, 0, "             Areas Left Out: 1 (CD-ROM)"},
      {{"--exclude-area", "3", "--exclude-area", "Games"}, 0, "             Areas Left Out: 2 (Games, CD-ROM)"},
      {{"--exclude-drive", "E:", "--fail-on-missing"}, 2, "             Areas Left Out: 1 (CD-ROM)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    RunSettings settings;
    settings.args = row.args;
    settings.args.push_back(kShellDir);
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, row.exit_code) << run.err;
    const std::vector<std::string> lines = PlainLines(run.out);
    if (row.left_out.empty())
      EXPECT_EQ(run.out.find("Areas Left Out"), std::string::npos) << run.out;
    else
      EXPECT_NE(std::find(lines.begin(), lines.end(), row.left_out), lines.end()) << run.out;
    if (!row.left_out.empty()) {
      EXPECT_EQ(run.out.find("Not Mapped"), std::string::npos) << run.out;
      EXPECT_EQ(run.err.find("drive E:"), std::string::npos) << run.err;
    }
  }
  // The news's summary names them too.
  RunSettings news;
  news.args = {"--since-last-run", "--state", (bbs.scratch() / "state.json").string(),
               "--exclude-drive",  "e",       kShellDir};
  const ChildResult first = bbs.Run(news);
  EXPECT_NE(first.out.find("\n             Areas Left Out: 1 (CD-ROM)\n"), std::string::npos) << first.out;

  // Not left out, drive E: is news once, with its hint after the summary;
  // the next night, known, it is not even a line on standard error.
  news.args = {"--since-last-run", "--state", (bbs.scratch() / "unmapped.json").string(), kShellDir};
  const ChildResult unmapped = bbs.Run(news);
  EXPECT_EQ(unmapped.exit_code, 2);
  EXPECT_NE(unmapped.out.find("\nDrive E: Not Mapped (1 file)\n"), std::string::npos) << unmapped.out;
  const size_t hint = unmapped.err.find("drive E: is not mapped");
  EXPECT_NE(hint, std::string::npos) << unmapped.err;
  EXPECT_EQ(unmapped.err.find("drive E: is not mapped", hint + 1), std::string::npos) << unmapped.err;
  const ChildResult known = bbs.Run(news);
  EXPECT_EQ(known.out, "");
  EXPECT_EQ(known.err, "");
  EXPECT_EQ(known.exit_code, 0);

  RunSettings wrong;
  wrong.args = {"--exclude-drive", "EE", kShellDir};
  EXPECT_EQ(bbs.Run(wrong).exit_code, 1);
}

}  // namespace
}  // namespace zundral::test
