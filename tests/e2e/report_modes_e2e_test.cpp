// The report modes of the real program: --check judges DESCRIPT.ION as the
// stand-in would and writes nothing, --missing-only shows only the
// problems, --json writes JSON lines that agree with the report.

#include <algorithm>
#include <sys/stat.h>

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

// Every file under a directory: its bytes and its modification time in
// nanoseconds.
std::map<fs::path, std::pair<std::string, int64_t>> Snapshot(const fs::path& root) {
  // Keyed by path, so a file created, removed or renamed between two snapshots makes the maps
  // differ, as does a rewrite with the same bytes, which changes only the time.
  std::map<fs::path, std::pair<std::string, int64_t>> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    // Zeroed first, so that a stat that fails leaves a time of 0 and not stray memory.
    struct stat st {};
    ::stat(entry.path().c_str(), &st);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. The LL factor keeps
    // the product in 64 bits.
    files[entry.path()] = {ReadFile(entry.path()), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
  }
  return files;
}

// AfterBanner drops the first two lines, so index 0 of the result is the first line of the report
// proper.
std::vector<std::string> ReportOf(const ChildResult& run) { return AfterBanner(PlainLines(run.out)); }

// One area in C:\FILES with a description in each state, and a missing file.
void AddThreeStates(BbsRun& bbs) {
  bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
  // The states come from the DESCRIPT.ION the tests write beside these files: it has the same text
  // for SAME.ZIP, another text for OLD.ZIP and no line for NEW.ZIP. GONE.ZIP is listed but not put
  // on the disk.
  bbs.tree.listings = {{"AREA",
                        {Present("SAME.ZIP", "Same"), Present("OLD.ZIP", "New text"), Present("NEW.ZIP", "Added"),
                         Absent("GONE.ZIP", "Gone")},
                        {},
                        {}}};
}

TEST(ReportModesE2e, CheckWritesNothingAndJudgesAsTheStandInWrites) {
  BbsRun bbs;
  AddThreeStates(bbs);
  const tools::TreeLocations& where = bbs.LayOut();
  const fs::path descript_ion = bbs.drive_c() / "FILES" / "DESCRIPT.ION";
  // The name same.zip is in lower case while the listing says SAME.ZIP, so the run must match
  // names without regard to letter case. The file is written before the snapshot, which therefore
  // holds it.
  WriteFile(descript_ion, "same.zip Same\r\nOLD.ZIP Old text\r\n");
  // An area whose directory holds no DESCRIPT.ION: none may be created.
  const auto before = Snapshot(bbs.drive_c());

  RunSettings check;
  check.args = {"--check", kShellDir};
  const ChildResult run = bbs.Run(check);
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(bbs.Log(), "");  // no shell started
  // Compares bytes and times of the whole drive, so even a rewrite of DESCRIPT.ION with equal
  // content would fail here.
  EXPECT_EQ(Snapshot(bbs.drive_c()), before);
  std::vector<std::string> summary = Summary({.dirs = 1, .good = 3, .bad = 1});
  // Summary ends with an empty line, and end() - 1 puts the three --check counts before it.
  // Appending them would place them after the closing line.
  summary.insert(summary.end() - 1, {"    Descriptions Up To Date: 1", "  Descriptions Would Change: 1",
                                     "   Descriptions To Be Added: 1"});
  // Each present file takes two lines, its report line and the verdict. GONE.ZIP has only its own
  // line, since no description is judged for a file that is not there.
  EXPECT_EQ(ReportOf(run),
            Join({Processing("AREA.DIR"),
                  {ReportLine("SAME.ZIP", "Same"), "  Description up to date", ReportLine("OLD.ZIP", "New text"),
                   "  Description would change", ReportLine("NEW.ZIP", "Added"), "  Description would be added",
                   Missing("GONE.ZIP"), ""},
                  summary}));

  // The stand-in then records what --check announced, and afterwards
  // --check finds every description up to date.
  fs::copy_file(ZUNDRAL_SHELL_PROGRAM, *where.shell_dir / "4DOS.COM", fs::copy_options::overwrite_existing);
  // A run without --check, now with the shell program that really writes DESCRIPT.ION. It asserts
  // because the checks below read what this run recorded.
  ASSERT_EQ(bbs.Run().exit_code, 0);
  // The unchanged line keeps its lower-case name, the changed one is replaced in its place, and
  // the new one goes to the end.
  EXPECT_EQ(ReadFile(descript_ion), "same.zip Same\r\nOLD.ZIP New text\r\nNEW.ZIP Added\r\n");
  const ChildResult again = bbs.Run(check);
  EXPECT_EQ(again.exit_code, 0);
  const std::string out = again.out;
  EXPECT_NE(out.find("    Descriptions Up To Date: 3\n"), std::string::npos) << out;
  // The search minds letter case: it meets the verdicts under the files ("would change", "would be
  // added") but not the capital "Would" of a summary label.
  EXPECT_EQ(out.find("would"), std::string::npos) << out;
}

TEST(ReportModesE2e, CheckWithoutDescriptIonCreatesNoneAndAUtf16OneIsAFailure) {
  BbsRun bbs;
  bbs.tree.areas = {{"One", "ONE", "C:\\ONE", ""}, {"Two", "TWO", "C:\\TWO", ""}};
  bbs.tree.listings = {{"ONE", {Present("A.ZIP", "Aye")}, {}, {}}, {"TWO", {Present("B.ZIP", "Bee")}, {}, {}}};
  bbs.LayOut();
  // The length 4 is given because the text holds a NUL, at which a plain C string would end. The
  // bytes are FF FE 42 00, a byte order mark and "B" in UTF-16. The literal is split before the B
  // because B is a hex digit and would otherwise be read as part of the \xFE escape.
  WriteFile(bbs.drive_c() / "TWO" / "descript.ion", std::string("\xFF\xFE"
                                                                "B\0",
                                                                4));
  const auto before = Snapshot(bbs.drive_c());
  RunSettings check;
  // Here the option follows the shell directory, where the test above puts it first; both orders
  // must work.
  check.args = {kShellDir, "--check"};
  const ChildResult run = bbs.Run(check);
  // As a run with the stand-in, which refuses a UTF-16 file: complete with failures.
  EXPECT_EQ(run.exit_code, 2) << run.out;
  EXPECT_EQ(Snapshot(bbs.drive_c()), before);
  const std::vector<std::string> report = ReportOf(run);
  // Index 8 is read below, so a shorter report has to stop the test here.
  ASSERT_GE(report.size(), 9u);
  // Each listing takes five lines: announcement, empty line, file line, verdict, empty line.
  // ONE.DIR fills 0 to 4, so its verdict is at 3, and TWO.DIR starts at 5, so its verdict is at 8.
  EXPECT_EQ(report[3], "  Description would be added");
  EXPECT_EQ(report[8], "  Description would not be recorded: refused " +
                           (bbs.drive_c() / "TWO" / "descript.ion").string() +
                           ": a UTF-16 file, which the shell does not write");
}

TEST(ReportModesE2e, MissingOnlyShowsTheProblemsUnderTheirListings) {
  BbsRun bbs;
  // The shell fails for BAD.ZIP only.
  bbs.tree.shell->program = WriteScript(bbs.scratch(), "picky.sh",
                                        "#!/bin/sh\n"
                                        "printf '%s\\n' \"$*\" >> \"$ZUNDRAL_SHELL_LOG\"\n"
                                        "case \"$*\" in *BAD.ZIP*) exit 3;; esac\n");
  // All three areas share one download directory; what sets them apart is their listings.
  bbs.tree.areas = {
      {"Fine", "FINE", "C:\\FILES", ""}, {"Mixed", "MIXED", "C:\\FILES", ""}, {"Lost", "LOST", "C:\\FILES", ""}};
  bbs.tree.listings = {{"FINE", {Present("OK.ZIP", "Fine")}, {}, {}},
                       {"MIXED",
                        {Present("OK2.ZIP", "Fine"), Present("BAD.ZIP", "Bad"), Absent("GONE.ZIP", "Gone")},
                        {},
                        {}}};  // LOST.DIR is not there
  RunSettings settings;
  settings.args = {"--missing-only", kShellDir};
  const ChildResult run = bbs.Run(settings);
  EXPECT_EQ(run.exit_code, 2) << run.err;
  // Every present file was still described.
  EXPECT_EQ(bbs.Log(), LogOf({Describe("C:\\FILES\\OK.ZIP", "Fine"), Describe("C:\\FILES\\OK2.ZIP", "Fine"),
                              Describe("C:\\FILES\\BAD.ZIP", "Bad")}));
  // FINE.DIR has no problem, so not even its announcement is shown, and OK2.ZIP is left out of
  // MIXED.DIR. The summary still counts everything: 3 good files are OK, OK2 and BAD, which exists
  // although its description was refused. LOST.DIR counts as unreadable and not among the 2
  // processed.
  EXPECT_EQ(ReportOf(run),
            Join({Processing("MIXED.DIR"),
                  {ReportLine("BAD.ZIP", "Bad"), NotRecorded("shell ended with exit code 3"), Missing("GONE.ZIP"), ""},
                  Processing("LOST.DIR"),
                  {CouldNotRead("C:\\BBS\\GFILES\\LOST.DIR"), ""},
                  Summary({.dirs = 2, .good = 3, .bad = 1, .not_recorded = 1, .unreadable = 1})}));
}

std::vector<Json> JsonLines(const std::string& out) {
  std::vector<Json> objects;
  std::istringstream lines(out);
  // Each line has to be a complete JSON value. Json::parse throws on anything else, an empty line
  // included, and so fails the test that called it.
  for (std::string line; std::getline(lines, line);) objects.push_back(Json::parse(line));
  return objects;
}

// --missing-only: a listing whose every file has one problem (a drive not
// mapped, descriptions the shell refuses for one reason) says it once with
// the count; a listing with a file in another state keeps a line a file.
TEST(ReportModesE2e, MissingOnlySaysOnceWhatEveryFileOfAListingHas) {
  BbsRun bbs;
  bbs.tree.shell->program = WriteScript(bbs.scratch(), "refusing.sh",
                                        "#!/bin/sh\n"
                                        "case \"$*\" in *ONE.ZIP*|*TWO.ZIP*|*SIX.ZIP*|*BAD.ZIP*) exit 3;; esac\n");
  bbs.tree.areas = {{"CD", "CD", "C:\\CD", ""}, {"Away", "AWAY", "D:\\FILES", ""}, {"Mixed", "MIXED", "C:\\FILES", ""}};
  // In CD all three files are refused with the same exit code, and in AWAY both lie on the
  // unmapped drive. In MIXED the file OK.ZIP succeeds, which keeps the two equal BAD.ZIP entries
  // from being grouped.
  bbs.tree.listings = {
      {"CD", {Present("ONE.ZIP", "One"), Present("TWO.ZIP", "Two"), Present("SIX.ZIP", "Six")}, {}, {}},
      {"AWAY", {Absent("FAR.ZIP", "Far"), Absent("NEAR.ZIP", "Near")}, {}, {}},
      {"MIXED", {Present("OK.ZIP", "Fine"), Present("BAD.ZIP", "Bad"), Present("BAD.ZIP", "Bad")}, {}, {}}};
  RunSettings settings;
  settings.args = {"--missing-only", kShellDir};
  const ChildResult run = bbs.Run(settings);
  EXPECT_EQ(run.exit_code, 2) << run.err;
  // Grouping shortens the lines but not the counts: 6 good files are three of CD and three of
  // MIXED, where BAD.ZIP counts twice, and 5 not recorded are 3 + 2. The files of AWAY count as
  // unmapped, so the count of missing files stays 0.
  EXPECT_EQ(ReportOf(run), Join({Processing("CD.DIR"),
                                 {"  All 3 files: Description not recorded: shell ended with exit code 3", ""},
                                 Processing("AWAY.DIR"),
                                 {"  All 2 files: Drive D: Not Mapped", ""},
                                 Processing("MIXED.DIR"),
                                 {ReportLine("BAD.ZIP", "Bad"), NotRecorded("shell ended with exit code 3"),
                                  ReportLine("BAD.ZIP", "Bad"), NotRecorded("shell ended with exit code 3"), ""},
                                 Summary({.dirs = 3, .good = 6, .not_recorded = 5, .unmapped = 2})}));

  settings.args = {"--missing-only", "--json", kShellDir};
  const std::vector<Json> lines = JsonLines(bbs.Run(settings).out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0]["type"], "data_files");
  // Searched by type and not by position, so the test does not depend on what comes before the
  // first group.
  const auto grouped = std::find_if(lines.begin(), lines.end(),
                                    [](const Json& line) { return line["type"] == "files_with_one_problem"; });
  ASSERT_NE(grouped, lines.end());
  // Parsed objects are compared, so the order of keys and the line break inside the literal do not
  // matter, but a key too many or too few does. The listing is named by its full DOS path here.
  EXPECT_EQ(*grouped, Json::parse(R"({"type":"files_with_one_problem","listing":"C:\\BBS\\GFILES\\CD.DIR","files":3,
      "state":"not recorded","reason":"shell ended with exit code 3"})"));
}

// A BBS with each kind of entry and listing, for the JSON runs.
void AddEveryKind(BbsRun& bbs) {
  // The script logs its arguments as one line, then exits with 3 if BAD.ZIP occurs anywhere in
  // them and with 0 otherwise. That 3 is the shell_exit_code the JSON has to show.
  bbs.tree.shell->program = WriteScript(bbs.scratch(), "picky.sh",
                                        "#!/bin/sh\n"
                                        "printf '%s\\n' \"$*\" >> \"$ZUNDRAL_SHELL_LOG\"\n"
                                        "case \"$*\" in *BAD.ZIP*) exit 3;; esac\n");
  // AWAY's files lie on drive D:, which is not mapped.
  bbs.tree.areas = {
      {"Main", "MAIN", "C:\\FILES", ""}, {"Lost", "LOST", "C:\\FILES", ""}, {"Away", "AWAY", "D:\\FILES", ""}};
  // LOST has an area but no entry here, which makes its listing unreadable. In the first
  // description \x82 is the DOS code page byte for é; the JSON has to carry it as UTF-8, and
  // without the quotation marks.
  bbs.tree.listings = {
      {"MAIN",
       {Present("CAFE.ZIP", "Caf\x82 \"menu\""), Present("BAD.ZIP", "Bad"), Absent("GONE.ZIP", "Gone")},
       {},
       {}},
      {"AWAY", {Absent("FAR.ZIP", "Far")}, {}, {}}};
}

TEST(ReportModesE2e, JsonLinesAgreeWithTheReport) {
  BbsRun bbs;
  AddEveryKind(bbs);
  // The plain run comes first on the same tree. The script writes nothing but the log, so the JSON
  // run finds the files as this one did and the two can be compared.
  const ChildResult report = bbs.Run();
  RunSettings settings;
  settings.args = {"--json", kShellDir};
  const ChildResult run = bbs.Run(settings);
  EXPECT_EQ(run.exit_code, report.exit_code);
  EXPECT_EQ(run.exit_code, 2);
  // Warnings go to standard error in both modes, which leaves nothing but JSON on standard output.
  EXPECT_EQ(run.err, report.err);
  const std::string hint =
      "zundral: drive D: is not mapped; set ZUNDRAL_DRIVE_D to its directory or name the board's DOSBox "
      "configuration with --dosbox-conf\n";
  EXPECT_EQ(run.err, hint + hint) << "before the drive's first line, and after the summary";
  std::vector<Json> lines = JsonLines(run.out);
  // The nine are data_files, three files and the listing of MAIN, the listing of LOST, one file
  // and the listing of AWAY, and the summary.
  ASSERT_EQ(lines.size(), 9u) << run.out;
  // First the host folder of the data files the run reads.
  EXPECT_EQ(lines[0], (Json{{"type", "data_files"}, {"host_path", (bbs.drive_c() / "BBS" / "GFILES").string()}}));
  // From here on the indices count without the data_files line: 0 to 2 are the files of MAIN, 3
  // its listing and 7 the summary.
  lines.erase(lines.begin());
  EXPECT_EQ(lines[0], Json::parse(R"({"type":"file","listing":"MAIN.DIR","name":"CAFE.ZIP",
      "dos_path":"C:\\FILES\\CAFE.ZIP","host_path":")" +
                                  (bbs.drive_c() / "FILES" / "CAFE.ZIP").string() +
                                  R"(","present":true,"state":"present","description":"Café menu",
      "description_state":"recorded"})"));
  EXPECT_EQ(lines[1]["description_state"], "not recorded");
  EXPECT_EQ(lines[1]["shell_exit_code"], 3);
  // The whole object is compared, so a missing file must have neither a host_path nor a
  // description_state.
  EXPECT_EQ(lines[2], Json::parse(R"({"type":"file","listing":"MAIN.DIR","name":"GONE.ZIP",
      "dos_path":"C:\\FILES\\GONE.ZIP","present":false,"state":"missing","description":"Gone"})"));
  // A listing names its area, the area's download directory and where the
  // listing was read, in DOS and on the host (null: not found there).
  const std::string files = (bbs.drive_c() / "FILES").string();
  const std::string gfiles = (bbs.drive_c() / "BBS" / "GFILES").string();
  // A listing's line comes after the lines of its files.
  EXPECT_EQ(lines[3], Json::parse(R"({"type":"listing","name":"MAIN.DIR","path":"C:\\BBS\\GFILES\\MAIN.DIR",
      "readable":true,"host_path":")" +
                                  gfiles + R"(/MAIN.DIR","area":"Main","download_path":"C:\\FILES\\",
      "download_host_path":")" + files +
                                  R"("})"));
  EXPECT_EQ(lines[4], Json::parse(R"({"type":"listing","name":"LOST.DIR","path":"C:\\BBS\\GFILES\\LOST.DIR",
      "readable":false,"host_path":null,"area":"Lost","download_path":"C:\\FILES\\",
      "download_host_path":")" + files +
                                  R"("})"));
  // Neither "missing" nor given a host path: with the drive unmapped, nobody can tell whether the
  // file exists.
  EXPECT_EQ(lines[5], Json::parse(R"({"type":"file","listing":"AWAY.DIR","name":"FAR.ZIP",
      "dos_path":"D:\\FILES\\FAR.ZIP","present":false,"state":"drive_not_mapped","description":"Far"})"));
  // The listing AWAY.DIR lies on drive C: with the others and can be read; only the files it names
  // are on D:.
  EXPECT_EQ(lines[6]["readable"], true);
  // The summary holds the counts the report's summary shows.
  const Json& summary = lines[7];
  EXPECT_EQ(summary["type"], "summary");
  const std::vector<std::string> report_lines = ReportOf(report);
  // The expected text is built from the JSON numbers, so the comparison below fails as soon as the
  // two outputs disagree on one of them.
  const std::vector<std::string> expected =
      Summary({.dirs = summary["listings_processed"].get<int64_t>(),
               .good = summary["present_files"].get<int64_t>(),
               .bad = summary["missing_files"].get<int64_t>(),
               .not_recorded = summary["descriptions_not_recorded"].get<int64_t>(),
               .unreadable = summary["unreadable_listings"].get<int64_t>(),
               .unmapped = summary["files_on_unmapped_drives"].get<int64_t>()});
  // Guards the subtraction below, which would otherwise step before the first line. Here expected
  // has nine lines: the six fixed ones and one for each of three kinds of failure.
  ASSERT_GE(report_lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(report_lines.end() - static_cast<ptrdiff_t>(expected.size()), report_lines.end()),
            expected);
  // Agreement alone would also hold if both outputs were wrong in the same way, so some counts are
  // checked against the tree: CAFE.ZIP and BAD.ZIP are present, and FAR.ZIP is on D:.
  EXPECT_EQ(summary["present_files"], 2);
  EXPECT_EQ(summary["files_on_unmapped_drives"], 1);
  EXPECT_EQ(summary["area_list_unreadable"], false);
}

TEST(ReportModesE2e, JsonWithCheckAndMissingOnlyAndStops) {
  {
    BbsRun bbs;
    AddThreeStates(bbs);
    bbs.LayOut();
    WriteFile(bbs.drive_c() / "FILES" / "DESCRIPT.ION", "same.zip Same\r\nOLD.ZIP Old text\r\n");
    RunSettings settings;
    settings.args = {"--json", "--check", kShellDir};
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(bbs.Log(), "");
    std::vector<Json> lines = JsonLines(run.out);
    // These are data_files, four files, one listing and the summary. With the first taken off, the
    // files are 0 to 3 and the summary is 5.
    ASSERT_EQ(lines.size(), 7u) << run.out;
    EXPECT_EQ(lines[0]["type"], "data_files");
    lines.erase(lines.begin());
    EXPECT_EQ(lines[0]["description_state"], "up to date");
    EXPECT_EQ(lines[1]["description_state"], "would change");
    EXPECT_EQ(lines[2]["description_state"], "would be added");
    // GONE.ZIP has no description to judge, so the key is left out and not set to null.
    EXPECT_FALSE(lines[3].contains("description_state"));
    EXPECT_EQ(lines[5]["up_to_date"], 1);
    EXPECT_EQ(lines[5]["would_change"], 1);
    EXPECT_EQ(lines[5]["would_be_added"], 1);
  }
  {
    BbsRun bbs;
    AddEveryKind(bbs);
    RunSettings settings;
    settings.args = {"--missing-only", "--json", kShellDir};
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 2);
    std::vector<std::string> shown;
    for (const Json& line : JsonLines(run.out))
      shown.push_back(line["type"].get<std::string>() + ":" + line.value("name", ""));
    // CAFE.ZIP has no problem and is dropped, while every listing keeps its line. FAR.ZIP is the
    // only file of AWAY and stays a plain file line, not a group of one. Objects without a name
    // show an empty one after the colon.
    EXPECT_EQ(shown, (std::vector<std::string>{"data_files:", "file:BAD.ZIP", "file:GONE.ZIP", "listing:MAIN.DIR",
                                               "listing:LOST.DIR", "file:FAR.ZIP", "listing:AWAY.DIR", "summary:"}));
  }
  {
    // A stop at the start: its reason as the one object, nothing else on
    // standard output.
    BbsRun bbs;
    AddEveryKind(bbs);
    RunSettings settings;
    // This directory is not the one the tree puts its shell in, so the run ends before any listing
    // is read, with 1 and not the 2 of a run complete with failures.
    settings.args = {"--json", "C:\\NOSHELL"};
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 1);
    const std::vector<Json> lines = JsonLines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    EXPECT_EQ(lines[0]["type"], "stop");
    EXPECT_FALSE(lines[0]["reason"].get<std::string>().empty());
  }
}

}  // namespace
}  // namespace zundral::test
