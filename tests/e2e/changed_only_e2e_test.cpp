// --changed-only and --keep-existing on real trees, with the stand-in doing
// the writing: the files end as after a full run, with fewer shell starts,
// counted by a wrapper that logs each start before it hands over to the
// stand-in. And --check refusing a DESCRIPT.ION in the stand-in's words.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bbs_run.h"
#include "tests/support/file_bytes.h"
#include "report_text.h"

namespace zundral::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace std::string_literals;

// Every file under the drive, by its path below it, with its bytes.
std::map<std::string, std::string> FilesOf(const BbsRun& bbs) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(bbs.drive_c()))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), bbs.drive_c()).string()] = ReadFile(entry.path());
  return files;
}

// Text with the board's own temporary directory left out.
std::string WithoutRoot(std::string text, const BbsRun& bbs) {
  const std::string root = bbs.drive_c().string();
  for (size_t at; (at = text.find(root)) != std::string::npos;) text.erase(at, root.size());
  return text;
}

std::vector<std::string> ReportOf(const ChildResult& run) { return AfterBanner(PlainLines(run.out)); }

// The stand-in, behind a script that logs each start as the recording
// shell does.
void UseLoggedStandIn(BbsRun& bbs) {
  bbs.tree.shell->program = WriteScript(bbs.scratch(), "logged.sh",
                                        "#!/bin/sh\n"
                                        "printf '%s\\n' \"$*\" >> \"$ZUNDRAL_SHELL_LOG\"\n"
                                        "exec '" ZUNDRAL_SHELL_PROGRAM "' \"$@\"\n");
}

// A board whose folders hold odd DESCRIPT.ION files: lines of other
// programs (Ctrl-D data), a quoted long name, a byte-order mark, UTF-16, LF
// line ends; a name listed twice, once with two descriptions.
void LayOutOddBoard(BbsRun& bbs, const std::string& old_description = "New text") {
  UseLoggedStandIn(bbs);
  bbs.tree.areas = {{"Main", "MAIN", "C:\\FILES", ""},
                    {"Marked", "MARKED", "C:\\MARKED", ""},
                    {"Wide", "WIDE", "C:\\WIDE", ""},
                    {"Unix", "UNIX", "C:\\UNIX", ""}};
  bbs.tree.listings = {{"MAIN",
                        {Present("SAME.ZIP", "Same"), Present("NEW.ZIP", "Added"), Present("NEW.ZIP", "Added"),
                         Present("OLD.ZIP", old_description), Present("TWICE.ZIP", "First"),
                         Present("TWICE.ZIP", "Second"), Absent("GONE.ZIP", "Gone")},
                        {},
                        {}},
                       {"MARKED", {Present("A.ZIP", "Caf\x82"), Present("B.ZIP", "Bee")}, {}, {}},
                       {"WIDE", {Present("C.ZIP", "Sea")}, {}, {}},
                       {"UNIX", {Present("D.ZIP", "Dee"), Present("E.ZIP", "Eee")}, {}, {}}};
  tools::LayOutTree(bbs.tree);
  bbs.LayOut();
}

void WriteOddDescriptIons(BbsRun& bbs) {
  WriteFile(bbs.drive_c() / "FILES" / "DESCRIPT.ION",
            "SAME.ZIP Same\r\n\"A long name.txt\" By hand\r\nOLD.ZIP Old text\x04\x02"
            "data\r\nTWICE.ZIP Second\r\n");
  WriteFile(bbs.drive_c() / "MARKED" / "descript.ion",
            "\xEF\xBB\xBF"
            "A.ZIP Caf\xC3\xA9\r\n");
  WriteFile(bbs.drive_c() / "WIDE" / "descript.ion",
            "\xFF\xFE"
            "C\0"s);
  WriteFile(bbs.drive_c() / "UNIX" / "descript.ion", "D.ZIP dee\n");
}

// The command lines of the starts for these files, in the listing's order.
std::string StartsFor(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::string> commands;
  for (const auto& [path, description] : files) commands.push_back(Describe(path, description));
  return LogOf(commands);
}

// The --check counts as the summary shows them, before its last line.
std::vector<std::string> WithCheckCounts(std::vector<std::string> report, int up_to_date, int would_change,
                                         int would_be_added) {
  report.insert(report.end() - 1, {"    Descriptions Up To Date: " + std::to_string(up_to_date),
                                   "  Descriptions Would Change: " + std::to_string(would_change),
                                   "   Descriptions To Be Added: " + std::to_string(would_be_added)});
  return report;
}

// The counts of what a run that judges first did, as the summary shows
// them, before its last line.
std::vector<std::string> WithDoneCounts(std::vector<std::string> report, int unchanged, int changed, int added) {
  // The full run shows the replaced descriptions on a line of their own,
  // when there are any; a run that judged first shows them among the rest.
  const std::string replaced_label = "      Descriptions Replaced: ";
  std::string replaced = "0";
  const auto replaced_line = std::find_if(report.begin(), report.end(),
                                          [&](const std::string& line) { return line.starts_with(replaced_label); });
  if (replaced_line != report.end()) {
    replaced = replaced_line->substr(replaced_label.size());
    report.erase(replaced_line);
  }
  report.insert(report.end() - 1, {"         Descriptions Added: " + std::to_string(added),
                                   "       Descriptions Changed: " + std::to_string(changed), replaced_label + replaced,
                                   "     Descriptions Unchanged: " + std::to_string(unchanged)});
  return report;
}

TEST(ChangedOnlyE2e, EndsAsAFullRunWithFewerShellStarts) {
  BbsRun full;
  BbsRun changed;
  for (BbsRun* bbs : {&full, &changed}) {
    LayOutOddBoard(*bbs);
    WriteOddDescriptIons(*bbs);
  }
  RunSettings changed_only;
  changed_only.args = {"--changed-only", kShellDir};
  const std::string every_start = StartsFor({{"C:\\FILES\\SAME.ZIP", "Same"},
                                             {"C:\\FILES\\NEW.ZIP", "Added"},
                                             {"C:\\FILES\\NEW.ZIP", "Added"},
                                             {"C:\\FILES\\OLD.ZIP", "New text"},
                                             {"C:\\FILES\\TWICE.ZIP", "First"},
                                             {"C:\\FILES\\TWICE.ZIP", "Second"},
                                             {"C:\\MARKED\\A.ZIP", "Caf\x82"},
                                             {"C:\\MARKED\\B.ZIP", "Bee"},
                                             {"C:\\WIDE\\C.ZIP", "Sea"},
                                             {"C:\\UNIX\\D.ZIP", "Dee"},
                                             {"C:\\UNIX\\E.ZIP", "Eee"}});
  const struct {
    const char* label;
    std::function<void(BbsRun&)> before;  // done to both boards before the round
    std::string starts;                   // the --changed-only run's
    int up_to_date, would_change, would_be_added;
  } rounds[] = {
      // A name added is judged against the grown file (the second NEW.ZIP
      // is up to date); a line changed, against the file as rewritten (the
      // two TWICE.ZIP entries both change it). The UTF-16 file gets its
      // start, which fails as in the full run.
      {"first run", [](BbsRun&) {},
       StartsFor({{"C:\\FILES\\NEW.ZIP", "Added"},
                  {"C:\\FILES\\OLD.ZIP", "New text"},
                  {"C:\\FILES\\TWICE.ZIP", "First"},
                  {"C:\\FILES\\TWICE.ZIP", "Second"},
                  {"C:\\MARKED\\B.ZIP", "Bee"},
                  {"C:\\WIDE\\C.ZIP", "Sea"},
                  {"C:\\UNIX\\D.ZIP", "Dee"},
                  {"C:\\UNIX\\E.ZIP", "Eee"}}),
       3, 4, 3},
      {"second run, nothing new", [](BbsRun&) {},
       StartsFor({{"C:\\FILES\\TWICE.ZIP", "First"}, {"C:\\FILES\\TWICE.ZIP", "Second"}, {"C:\\WIDE\\C.ZIP", "Sea"}}),
       8, 2, 0},
      {"a line edited by hand and a description changed in the listing",
       [](BbsRun& bbs) {
         const fs::path file = bbs.drive_c() / "FILES" / "DESCRIPT.ION";
         std::string bytes = ReadFile(file);
         bytes.replace(bytes.find("Same"), 4, "Edited by hand");
         WriteFile(file, bytes);
         LayOutOddBoard(bbs, "Newer text");
       },
       StartsFor({{"C:\\FILES\\SAME.ZIP", "Same"},
                  {"C:\\FILES\\OLD.ZIP", "Newer text"},
                  {"C:\\FILES\\TWICE.ZIP", "First"},
                  {"C:\\FILES\\TWICE.ZIP", "Second"},
                  {"C:\\WIDE\\C.ZIP", "Sea"}}),
       6, 4, 0},
  };
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.label);
    round.before(full);
    round.before(changed);
    ASSERT_EQ(FilesOf(full), FilesOf(changed));
    const ChildResult full_run = full.Run();
    const std::string full_starts = full.Log();
    const ChildResult changed_run = changed.Run(changed_only);
    EXPECT_EQ(changed.Log(), round.starts);
    EXPECT_EQ(FilesOf(changed), FilesOf(full));
    // The same report, exit code and shell messages; the summary adds the
    // --check counts.
    EXPECT_EQ(changed_run.exit_code, 2);
    EXPECT_EQ(full_run.exit_code, 2);
    EXPECT_EQ(WithoutRoot(changed_run.err, changed), WithoutRoot(full_run.err, full));
    // Refusals name host paths, which differ between the two boards.
    const auto without_root = [](std::vector<std::string> lines, BbsRun& bbs) {
      for (std::string& line : lines) line = WithoutRoot(line, bbs);
      return lines;
    };
    EXPECT_EQ(without_root(ReportOf(changed_run), changed),
              WithDoneCounts(without_root(ReportOf(full_run), full), round.up_to_date, round.would_change,
                             round.would_be_added));
    // The full run started the shell for every present file (with the new
    // description in the last round).
    if (&round == &rounds[0]) {
      EXPECT_EQ(full_starts, every_start);
    }
  }
  // What the stand-in wrote, line ends and other programs' data kept.
  const std::map<std::string, std::string> files = FilesOf(changed);
  EXPECT_EQ(files.at("FILES/DESCRIPT.ION"),
            "SAME.ZIP Same\r\n\"A long name.txt\" By hand\r\nOLD.ZIP Newer text\x04\x02"
            "data\r\nTWICE.ZIP Second\r\nNEW.ZIP Added\r\n");
  EXPECT_EQ(files.at("MARKED/descript.ion"),
            "\xEF\xBB\xBF"
            "A.ZIP Caf\xC3\xA9\r\nB.ZIP Bee\r\n");
  EXPECT_EQ(files.at("UNIX/descript.ion"), "D.ZIP Dee\nE.ZIP Eee\n");
}

TEST(ChangedOnlyE2e, KeepExistingKeepsAHandWrittenLine) {
  BbsRun bbs;
  UseLoggedStandIn(bbs);
  bbs.tree.areas = {{"Main", "MAIN", "C:\\FILES", ""}};
  bbs.tree.listings = {{"MAIN", {Present("OLD.ZIP", "Listing text"), Present("NEW.ZIP", "New")}, {}, {}}};
  bbs.LayOut();
  const fs::path file = bbs.drive_c() / "FILES" / "DESCRIPT.ION";
  const std::string by_hand = "OLD.ZIP A longer description, written by hand after the upload\r\n";
  WriteFile(file, by_hand);

  RunSettings keep;
  keep.args = {"--keep-existing", kShellDir};
  const ChildResult run = bbs.Run(keep);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(bbs.Log(), StartsFor({{"C:\\FILES\\NEW.ZIP", "New"}}));
  EXPECT_EQ(ReadFile(file), by_hand + "NEW.ZIP New\r\n");
  std::vector<std::string> summary = WithDoneCounts(Summary({.dirs = 1, .good = 2}), 0, 0, 1);
  summary.insert(summary.end() - 1, "          Descriptions Kept: 1");
  EXPECT_EQ(ReportOf(run), Join({Processing("MAIN.DIR"),
                                 {ReportLine("OLD.ZIP", "Listing text"),
                                  "  Kept: \"A longer description, written by hand after the upload\"",
                                  ReportLine("NEW.ZIP", "New"), ""},
                                 summary}));

  // Again, in JSON: the kept line and the one now up to date, and the counts.
  keep.args = {"--keep-existing", "--json", kShellDir};
  const ChildResult json_run = bbs.Run(keep);
  EXPECT_EQ(bbs.Log(), "");
  std::vector<Json> lines;
  std::istringstream out(json_run.out);
  for (std::string line; std::getline(out, line);) lines.push_back(Json::parse(line));
  ASSERT_EQ(lines.size(), 5u) << json_run.out;
  EXPECT_EQ(lines[0]["type"], "data_files");
  lines.erase(lines.begin());
  EXPECT_EQ(lines[0]["description_state"], "kept");
  EXPECT_EQ(lines[1]["description_state"], "up to date");
  EXPECT_EQ(lines[3]["kept"], 1);
  EXPECT_EQ(lines[3]["unchanged"], 1);
  EXPECT_EQ(lines[3]["changed"], 0);
  EXPECT_EQ(lines[3]["added"], 0);
  EXPECT_EQ(ReadFile(file), by_hand + "NEW.ZIP New\r\n");
}

// Two files whose names differ only in letter case share one line: a full
// run leaves that line as it stands, run after run, and --check says so
// rather than "would change"; both name the two files once on standard
// error.
TEST(ChangedOnlyE2e, NamesDifferingOnlyInLetterCaseLeaveTheirLineAlone) {
  BbsRun bbs;
  UseLoggedStandIn(bbs);
  bbs.tree.areas = {{"Main", "MAIN", "C:\\FILES", ""}};
  bbs.tree.listings = {
      {"MAIN", {Present("NHIJ.Z", "Upper"), Present("Nhij.Z", "Mixed"), Present("OWN.ZIP", "Own")}, {}, {}}};
  bbs.LayOut();
  const fs::path file = bbs.drive_c() / "FILES" / "DESCRIPT.ION";
  WriteFile(file, "nhij.z By hand\r\n");
  const std::string note = "zundral: in " + (bbs.drive_c() / "FILES").string() +
                           ", NHIJ.Z and Nhij.Z differ only in letter case: one DESCRIPT.ION line would describe "
                           "both, so neither is described; give each a name of its own\n";
  const std::string why =
      "another file's name differs from its name only in letter case; one DESCRIPT.ION line "
      "cannot describe both";
  for (const int round : {1, 2}) {
    SCOPED_TRACE(round);
    const ChildResult run = bbs.Run();
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.err, note);
    EXPECT_EQ(bbs.Log(), StartsFor({{"C:\\FILES\\OWN.ZIP", "Own"}}));
    EXPECT_EQ(ReadFile(file), "nhij.z By hand\r\nOWN.ZIP Own\r\n");
    EXPECT_EQ(ReportOf(run), Join({Processing("MAIN.DIR"),
                                   {ReportLine("NHIJ.Z", "Upper"), NotRecorded(why), ReportLine("Nhij.Z", "Mixed"),
                                    NotRecorded(why), ReportLine("OWN.ZIP", "Own"), ""},
                                   Summary({.dirs = 1, .good = 3, .not_recorded = 2})}));
  }
  RunSettings check;
  check.args = {"--check", kShellDir};
  const ChildResult checked = bbs.Run(check);
  EXPECT_EQ(checked.exit_code, 2);
  EXPECT_EQ(checked.err, note);
  EXPECT_EQ(bbs.Log(), "");
  EXPECT_EQ(ReportOf(checked), Join({Processing("MAIN.DIR"),
                                     {ReportLine("NHIJ.Z", "Upper"), "  Description would not be recorded: " + why,
                                      ReportLine("Nhij.Z", "Mixed"), "  Description would not be recorded: " + why,
                                      ReportLine("OWN.ZIP", "Own"), "  Description up to date", ""},
                                     WithCheckCounts(Summary({.dirs = 1, .good = 3, .not_recorded = 2}), 1, 0, 0)}));
}

// What the stand-in refuses, --check says it would not record, in the same
// words (on the console and in JSON): two files under two spellings, one
// file under two spellings (hard links), a read-only file, a UTF-16 file.
TEST(ChangedOnlyE2e, CheckRefusesAsTheStandInRefuses) {
  const struct {
    const char* label;
    std::function<void(const fs::path&)> make;  // in the folder
    std::vector<std::string> refused;           // the names the line gives
    std::string why;
  } cases[] = {
      {"two spellings",
       [](const fs::path& folder) {
         WriteFile(folder / "DESCRIPT.ION", "A.ZIP From DOS\r\n");
         WriteFile(folder / "descript.ion", "A.ZIP From a file manager\n");
       },
       {"DESCRIPT.ION", "descript.ion"},
       "both hold descriptions; merge them into one file (descript.ion) and delete the other"},
      {"hard link",
       [](const fs::path& folder) {
         WriteFile(folder / "DESCRIPT.ION", "A.ZIP From DOS\r\n");
         fs::create_hard_link(folder / "DESCRIPT.ION", folder / "descript.ion");
       },
       {"descript.ion"},
       "a file with other hard links, not a file of its own"},
      {"read-only",
       [](const fs::path& folder) {
         WriteFile(folder / "DESCRIPT.ION", "A.ZIP From DOS\r\n");
         fs::permissions(folder / "DESCRIPT.ION", fs::perms::owner_read | fs::perms::group_read);
       },
       {"DESCRIPT.ION"},
       "read-only (no write permission bit)"},
      {"UTF-16",
       [](const fs::path& folder) {
         WriteFile(folder / "DESCRIPT.ION",
                   "\xFF\xFE"
                   "A\0"s);
       },
       {"DESCRIPT.ION"},
       "a UTF-16 file, which the shell does not write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    BbsRun bbs;
    UseLoggedStandIn(bbs);
    bbs.tree.areas = {{"Main", "MAIN", "C:\\FILES", ""}};
    bbs.tree.listings = {{"MAIN", {Present("A.ZIP", "Aye")}, {}, {}}};
    bbs.LayOut();
    const fs::path folder = bbs.drive_c() / "FILES";
    c.make(folder);
    const std::string before = ReadFile(folder / c.refused[0]);
    std::string refusal = "refused " + (folder / c.refused[0]).string();
    if (c.refused.size() > 1) refusal += " and " + (folder / c.refused[1]).string();
    refusal += ": " + c.why;

    RunSettings check;
    check.args = {"--check", kShellDir};
    const ChildResult checked = bbs.Run(check);
    EXPECT_EQ(checked.exit_code, 2);
    const std::vector<std::string> report = ReportOf(checked);
    ASSERT_GE(report.size(), 4u);
    // The host paths as the host spells them, on the console as in JSON.
    EXPECT_EQ(report[3], "  Description would not be recorded: " + refusal);
    check.args = {"--check", "--json", kShellDir};
    const std::string json_out = bbs.Run(check).out;
    // The file's entry (the data files' line and a UTF-16 file's note come before it, in objects of their own).
    std::istringstream json_lines(json_out);
    Json entry;
    for (std::string line; std::getline(json_lines, line) && entry["type"] != "file";) entry = Json::parse(line);
    EXPECT_EQ(entry["reason"], refusal);

    // The stand-in says the same when a run asks it to write.
    const ChildResult run = bbs.Run();
    EXPECT_EQ(run.exit_code, 2);
    // The stand-in leaves the refusal to the run, which says it once for
    // the folder.
    EXPECT_NE(run.err.find("zundral: " + folder.string() + ": 1 description not recorded: " + refusal + "\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("DESCRIBE:"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(folder / c.refused[0]), before);
  }
}

TEST(ChangedOnlyE2e, CheckRefusesBothOptions) {
  BbsRun bbs;
  for (const char* option : {"--changed-only", "--keep-existing"}) {
    RunSettings settings;
    settings.args = {"--check", option, kShellDir};
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zundral: " + std::string(option) +
                           " cannot go with --check, which starts no shell\nTry 'zundral --help' for more.\n");
  }
}

}  // namespace
}  // namespace zundral::test
