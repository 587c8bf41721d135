// DESCRIPT.ION files as the sysop's other programs leave them, on real
// trees with the stand-in doing the writing: a file manager's UTF-8 file,
// descriptions edited by hand, names in another letter case, and a folder
// whose DESCRIPT.ION cannot be written.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bbs_run.h"
#include "report_text.h"
#include "tests/support/file_bytes.h"

namespace zundral::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::vector<std::string> ReportOf(const ChildResult& run) { return AfterBanner(PlainLines(run.out)); }

// The lines of standard error.
std::vector<std::string> ErrorLinesOf(const ChildResult& run) {
  std::vector<std::string> lines;
  std::istringstream in(run.err);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The JSON objects of a --json run, in order.
std::vector<Json> ObjectsOf(const ChildResult& run) {
  std::vector<Json> objects;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) objects.push_back(Json::parse(line));
  return objects;
}

// The entry of the file `name`, or null.
Json FileEntry(const std::vector<Json>& objects, const std::string& name) {
  for (const Json& object : objects)
    if (object["type"] == "file" && object["name"] == name) return object;
  return nullptr;
}

// One area in C:\FILES listing `entries`, written by the stand-in.
fs::path LayOutArea(BbsRun& bbs, std::vector<tools::TreeEntry> entries) {
  bbs.tree.shell->program = ZUNDRAL_SHELL_PROGRAM;
  bbs.tree.areas = {{"Main", "MAIN", "C:\\FILES", ""}};
  bbs.tree.listings = {{"MAIN", std::move(entries), {}, {}}};
  bbs.LayOut();
  return bbs.drive_c() / "FILES";
}

RunSettings WithArgs(std::vector<std::string> args) {
  RunSettings settings;
  settings.args = std::move(args);
  return settings;
}

TEST(HandEditsE2e, AUtf8FileIsNamedOncePerFolderAndConvertedWhenAsked) {
  BbsRun bbs;
  const fs::path folder = LayOutArea(bbs, {Present("A.ZIP", "Caf\x82"), Present("B.ZIP", "Bee")});
  const fs::path file = folder / "descript.ion";
  WriteFile(file,
            "\xEF\xBB\xBF"
            "A.ZIP Caf\xC3\xA9\r\n");
  const std::string note = "zundral: " + file.string() +
                           " is UTF-8 with a byte-order mark: DOS programs such as 4DOS show its letters beyond "
                           "ASCII wrongly; --convert-to-cp437 converts it (see the manual)";

  // --check names it, once for the folder of two files, and so does --json.
  const ChildResult checked = bbs.Run(WithArgs({"--check", kShellDir}));
  EXPECT_EQ(checked.exit_code, 0) << checked.err;
  EXPECT_EQ(ErrorLinesOf(checked), std::vector<std::string>{note});
  const ChildResult json = bbs.Run(WithArgs({"--check", "--json", kShellDir}));
  const std::vector<Json> objects = ObjectsOf(json);
  const auto marked =
      std::find_if(objects.begin(), objects.end(), [](const Json& o) { return o["type"] == "descript_ion"; });
  ASSERT_NE(marked, objects.end()) << json.out;
  EXPECT_EQ((*marked)["host_path"], file.string());
  EXPECT_EQ((*marked)["encoding"], "utf-8 with byte-order mark");
  EXPECT_EQ((*marked)["conversion"], "not asked");

  // A full run keeps writing UTF-8, and says so once.
  const ChildResult run = bbs.Run();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ErrorLinesOf(run), std::vector<std::string>{note});
  EXPECT_EQ(ReadFile(file),
            "\xEF\xBB\xBF"
            "A.ZIP Caf\xC3\xA9\r\nB.ZIP Bee\r\n");

  // Converted, the file is code page 437 and the note says what was done.
  const ChildResult converted = bbs.Run(WithArgs({"--convert-to-cp437", kShellDir}));
  EXPECT_EQ(converted.exit_code, 0) << converted.err;
  EXPECT_EQ(ErrorLinesOf(converted), std::vector<std::string>{"zundral: " + file.string() +
                                                              " was UTF-8 with a byte-order mark; converted to code "
                                                              "page 437"});
  EXPECT_EQ(ReadFile(file), "A.ZIP Caf\x82\r\nB.ZIP Bee\r\n");
  // Then nothing is left to say.
  EXPECT_EQ(bbs.Run(WithArgs({"--convert-to-cp437", kShellDir})).err, "");
}

TEST(HandEditsE2e, AUtf8FileWithACharacterCodePage437LacksIsNotConverted) {
  BbsRun bbs;
  const fs::path folder = LayOutArea(bbs, {Present("A.ZIP", "Price")});
  const fs::path file = folder / "descript.ion";
  const std::string bytes =
      "\xEF\xBB\xBF"
      "A.ZIP Price\r\nB.ZIP 5 \xE2\x82\xAC, caf\xC3\xA9\r\n";
  WriteFile(file, bytes);
  const ChildResult run = bbs.Run(WithArgs({"--convert-to-cp437", kShellDir}));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ErrorLinesOf(run),
            std::vector<std::string>{"zundral: " + file.string() +
                                     " is UTF-8 with a byte-order mark and is not converted to code page 437: it "
                                     "holds \"\xE2\x82\xAC\" (U+20AC), which code page 437 lacks"});
  EXPECT_EQ(ReadFile(file), bytes);
  // Without --check it writes nothing: the two cannot go together.
  EXPECT_EQ(bbs.Run(WithArgs({"--check", "--convert-to-cp437", kShellDir})).exit_code, 1);
}

TEST(HandEditsE2e, AHandEditedLineThatIsReplacedIsSaidCountedAndInJson) {
  BbsRun bbs;
  const fs::path folder = LayOutArea(
      bbs, {Present("DOOM.ZIP", "Doom shareware"), Present("KEEN.ZIP", "Keen"), Present("BARE.ZIP", "Bare")});
  WriteFile(folder / "DESCRIPT.ION", "DOOM.ZIP My own words for Doom\r\nKEEN.ZIP Keen\r\nBARE.ZIP\r\n");

  const ChildResult json = bbs.Run(WithArgs({"--json", kShellDir}));
  EXPECT_EQ(json.exit_code, 0) << json.err;
  const std::vector<Json> objects = ObjectsOf(json);
  EXPECT_EQ(FileEntry(objects, "DOOM.ZIP")["previous_description"], "My own words for Doom");
  EXPECT_FALSE(FileEntry(objects, "KEEN.ZIP").contains("previous_description"));
  EXPECT_FALSE(FileEntry(objects, "BARE.ZIP").contains("previous_description")) << "a line without text loses none";
  EXPECT_EQ(objects.back()["replaced"], 1);

  WriteFile(folder / "DESCRIPT.ION", "DOOM.ZIP My own words for Doom\r\nKEEN.ZIP Keen\r\nBARE.ZIP\r\n");
  const ChildResult run = bbs.Run();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> summary = Summary({.dirs = 1, .good = 3});
  summary.insert(summary.end() - 1, "      Descriptions Replaced: 1");
  EXPECT_EQ(ReportOf(run), Join({Processing("MAIN.DIR"),
                                 {ReportLine("DOOM.ZIP", "Doom shareware"), "  Replaced: \"My own words for Doom\"",
                                  ReportLine("KEEN.ZIP", "Keen"), ReportLine("BARE.ZIP", "Bare"), ""},
                                 summary}));
  EXPECT_EQ(ReadFile(folder / "DESCRIPT.ION"), "DOOM.ZIP Doom shareware\r\nKEEN.ZIP Keen\r\nBARE.ZIP Bare\r\n");
  // Run again, nothing is replaced.
  EXPECT_EQ(ReportOf(bbs.Run()), Join({Processing("MAIN.DIR"),
                                       {ReportLine("DOOM.ZIP", "Doom shareware"), ReportLine("KEEN.ZIP", "Keen"),
                                        ReportLine("BARE.ZIP", "Bare"), ""},
                                       Summary({.dirs = 1, .good = 3})}));
}

TEST(HandEditsE2e, AnEmptyListingDescriptionKeepsTheHandWrittenLine) {
  BbsRun bbs;
  const fs::path folder = LayOutArea(bbs, {Present("NODESC.ZIP", ""), Present("NONE.ZIP", "")});
  const fs::path file = folder / "DESCRIPT.ION";
  WriteFile(file, "NODESC.ZIP Written by hand\r\n");

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{kShellDir}, {"--changed-only", kShellDir}, {"--check", kShellDir}}) {
    SCOPED_TRACE(args.front());
    const ChildResult run = bbs.Run(WithArgs(args));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> report = ReportOf(run);
    ASSERT_GE(report.size(), 5u);
    EXPECT_EQ(report[2], ReportLine("NODESC.ZIP", ""));
    EXPECT_EQ(report[3], "  Kept: the listing has no description");
    EXPECT_EQ(ReadFile(file), "NODESC.ZIP Written by hand\r\n");
  }
  const std::vector<Json> objects = ObjectsOf(bbs.Run(WithArgs({"--json", kShellDir})));
  const Json entry = FileEntry(objects, "NODESC.ZIP");
  EXPECT_EQ(entry["description_state"], "kept");
  EXPECT_EQ(entry["reason"], "the listing has no description");
  EXPECT_EQ(ReadFile(file), "NODESC.ZIP Written by hand\r\n");

  // With no line, nothing is written: no file is made either.
  fs::remove(file);
  EXPECT_EQ(bbs.Run().exit_code, 0);
  EXPECT_FALSE(fs::exists(file));
}

TEST(HandEditsE2e, NamesInAnotherCaseEndAsOneLineUnderTheNameOnDisk) {
  BbsRun bbs;
  const fs::path folder = LayOutArea(bbs, {Present("TETRIS.ZIP", "Tetris"), Present("DOOM.ZIP", "Doom")});
  // A board copied from DOS: lower-case names on disk, upper-case lines,
  // and a line a file manager added under the name on disk.
  fs::rename(folder / "TETRIS.ZIP", folder / "tetris.zip");
  fs::rename(folder / "DOOM.ZIP", folder / "doom.zip");
  const fs::path file = folder / "descript.ion";
  WriteFile(file, "TETRIS.ZIP Tetris\r\nDOOM.ZIP Doom\r\ntetris.zip My Tetris\r\n");

  const ChildResult checked = bbs.Run(WithArgs({"--check", kShellDir}));
  EXPECT_EQ(checked.exit_code, 0) << checked.err;
  const std::vector<std::string> report = ReportOf(checked);
  ASSERT_GE(report.size(), 6u);
  EXPECT_EQ(report[3], "  Description would change: 2 lines of DESCRIPT.ION name the file; they become one");
  EXPECT_EQ(report[5], "  Description up to date");

  // The file manager's text goes with its line, and the report says so.
  const ChildResult run = bbs.Run();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  ASSERT_GE(ReportOf(run).size(), 4u);
  EXPECT_EQ(ReportOf(run)[3], "  Replaced: \"My Tetris\"");
  // One line for TETRIS, spelled as on disk; DOOM's line, up to date, stays.
  EXPECT_EQ(ReadFile(file), "tetris.zip Tetris\r\nDOOM.ZIP Doom\r\n");
  EXPECT_EQ(ReportOf(bbs.Run(WithArgs({"--check", kShellDir})))[5], "  Description up to date");

  // --respell-names: --check sees the spelling, and a run writes it.
  EXPECT_EQ(ReportOf(bbs.Run(WithArgs({"--check", "--respell-names", kShellDir})))[5],
            "  Description would change: the line spells the name otherwise than the disk");
  EXPECT_EQ(bbs.Run(WithArgs({"--respell-names", kShellDir})).exit_code, 0);
  EXPECT_EQ(ReadFile(file), "tetris.zip Tetris\r\ndoom.zip Doom\r\n");
}

TEST(HandEditsE2e, AReadOnlyFolderIsOneLineOnStandardErrorAndALineForEachFile) {
  BbsRun bbs;
  std::vector<tools::TreeEntry> entries;
  for (int i = 1; i <= 200; ++i) entries.push_back(Present("F" + std::to_string(i) + ".ZIP", "File"));
  const fs::path folder = LayOutArea(bbs, entries);
  const fs::path file = folder / "DESCRIPT.ION";
  WriteFile(file, "F1.ZIP Old\r\n");
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  const ChildResult run = bbs.Run();
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(ErrorLinesOf(run),
            std::vector<std::string>{"zundral: " + folder.string() + ": 200 descriptions not recorded: refused " +
                                     file.string() + ": read-only (no write permission bit)"});
  const std::vector<std::string> report = ReportOf(run);
  EXPECT_EQ(std::count(report.begin(), report.end(),
                       NotRecorded("refused " + file.string() + ": read-only (no write permission bit)")),
            200);
  EXPECT_EQ(ReadFile(file), "F1.ZIP Old\r\n");
}

// A directory this user may not write: only the stand-in finds that out,
// says it the first time, and the run counts the rest once.
TEST(HandEditsE2e, AFolderOnlyTheShellFindsUnwritableIsSaidOnceAndCounted) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any directory";
  BbsRun bbs;
  const fs::path folder = LayOutArea(bbs, {Present("A.ZIP", "Aye"), Present("B.ZIP", "Bee"), Present("C.ZIP", "Sea")});
  fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const ChildResult run = bbs.Run();
  fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(ErrorLinesOf(run), (std::vector<std::string>{
                                   "4DOS: DESCRIBE: cannot create a file in " + folder.string() + ": Permission denied",
                                   "zundral: " + folder.string() +
                                       ": 3 descriptions not recorded: the shell could not write DESCRIPT.ION "
                                       "there (exit code 3)"}));
}

}  // namespace
}  // namespace zundral::test
