#include "report/json_lines_report.h"

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "report/summary.h"
#include "tests/support/console_fixture.h"

namespace zundral::test {
namespace {

using Json = nlohmann::json;

std::vector<Json> JsonLines(const std::string& out) {
  std::vector<Json> objects;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) objects.push_back(Json::parse(line));
  return objects;
}

// Standard base64 back to bytes; the test's own reading of the field.
std::string FromBase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    const size_t value = digits.find(c);
    if (value == std::string::npos) ADD_FAILURE() << "not base64: " << text;
    group = group << 6 | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return bytes;
}

// The "file" object of a present file at `host_path`.
Json PresentFileLine(const std::string& host_path) {
  ConsoleFixture out;
  JsonLinesReport report(out.console, ReportSettings{});
  report.ListingStart({"MAIN.DIR", "C:\\BBS\\MAIN.DIR", "", "Main", "C:\\FILES\\", ""});
  report.PresentFile({"CAF\x82.ZIP", "Caf\x82", "C:\\FILES\\CAF\x82.ZIP", host_path});
  report.Description({});
  const std::vector<Json> lines = JsonLines(out.Output());
  EXPECT_EQ(lines.size(), 1u) << out.Output();
  return lines.empty() ? Json() : lines[0];
}

TEST(JsonLinesReport, HostPathIsKeptWhenUtf8AndCarriesItsBytesWhenNot) {
  struct Case {
    std::string host_path;
    std::string shown;  // host_path in the line
  };
  const Case utf8_cases[] = {
      {"/srv/bbs/CAFE.ZIP", "/srv/bbs/CAFE.ZIP"},
      {"/srv/t\xc3\xa9mp/CAF\xc3\x89.ZIP", "/srv/t\xc3\xa9mp/CAF\xc3\x89.ZIP"},
      // Controls are the JSON writer's to escape; the string stays exact.
      {"/srv/a\x1b\xc2\x85"
       "b",
       "/srv/a\x1b\xc2\x85"
       "b"},
  };
  for (const Case& c : utf8_cases) {
    const Json line = PresentFileLine(c.host_path);
    EXPECT_EQ(line["host_path"], c.shown);
    EXPECT_FALSE(line.contains("host_path_bytes")) << c.host_path;
    // The name and description are code page 437 whatever the path is.
    EXPECT_EQ(line["name"], "CAF\xc3\xa9.ZIP");
  }
  const Case non_utf8_cases[] = {
      {"/srv/t\x82mp/CAFE.ZIP", "/srv/t\\x82mp/CAFE.ZIP"},
      {"/srv/\x9b[2J\xff\xfe\xc3\xa9", "/srv/\\x9B[2J\\xFF\\xFE\xc3\xa9"},
      {"\xc3", "\\xC3"},
      {"/\xed\xa0\x80z", "/\\xED\\xA0\\x80z"},
  };
  for (const Case& c : non_utf8_cases) {
    const Json line = PresentFileLine(c.host_path);
    EXPECT_EQ(line["host_path"], c.shown);
    ASSERT_TRUE(line.contains("host_path_bytes")) << c.shown;
    EXPECT_EQ(FromBase64(line["host_path_bytes"].get<std::string>()), c.host_path) << c.shown;
  }
}

// A file on a drive that is not mapped is neither present nor missing, and
// a listing there is unreadable for that reason.
TEST(JsonLinesReport, FilesAndListingsOnUnmappedDrivesSaySo) {
  ConsoleFixture out;
  JsonLinesReport report(out.console, ReportSettings{});
  report.ListingStart({"MAIN.DIR", "C:\\BBS\\MAIN.DIR", "", "", "", ""});
  report.FileOnUnmappedDrive({"FAR.ZIP", "Far", "D:\\FAR.ZIP", ""}, 'D');
  report.ListingEnd();
  report.ListingStart({"KEPT.DIR", "E:\\KEPT.DIR", "", "", "", ""});
  report.ListingOnUnmappedDrive("E:\\KEPT.DIR", 'E');
  report.ListingEnd();
  report.ListingStart({"NEXT.DIR", "C:\\BBS\\NEXT.DIR", "", "", "", ""});
  report.ListingEnd();
  RunCounts counts;
  counts.files_on_unmapped_drives = 1;
  report.Summary(counts);
  const std::vector<Json> lines = JsonLines(out.Output());
  ASSERT_EQ(lines.size(), 5u) << out.Output();
  EXPECT_EQ(lines[0], Json::parse(R"({"type":"file","listing":"MAIN.DIR","name":"FAR.ZIP","dos_path":"D:\\FAR.ZIP",
      "present":false,"state":"drive_not_mapped","description":"Far"})"));
  EXPECT_EQ(lines[1]["readable"], true);
  EXPECT_FALSE(lines[1].contains("drive_not_mapped"));
  EXPECT_EQ(lines[2]["name"], "KEPT.DIR");
  EXPECT_EQ(lines[2]["readable"], false);
  EXPECT_EQ(lines[2]["drive_not_mapped"], true);
  EXPECT_FALSE(lines[3].contains("drive_not_mapped"));
  EXPECT_EQ(lines[4]["files_on_unmapped_drives"], 1);
}

// A file in a directory that cannot be searched is neither present nor
// missing: its line names the directory and the system's reason.
TEST(JsonLinesReport, FilesInDirectoriesThatCannotBeSearchedSaySo) {
  ConsoleFixture out;
  JsonLinesReport report(out.console, ReportSettings{});
  report.ListingStart({"MAIN.DIR", "C:\\BBS\\MAIN.DIR", "", "", "", ""});
  report.FileInUnsearchableDirectory({"A.ZIP", "A", "C:\\LOCKED\\A.ZIP", ""}, {"/c/LOCKED", Errno{EACCES}});
  report.ListingEnd();
  RunCounts counts;
  counts.files_in_unsearchable_directories = 1;
  report.Summary(counts);
  const std::vector<Json> lines = JsonLines(out.Output());
  ASSERT_EQ(lines.size(), 3u) << out.Output();
  EXPECT_EQ(lines[0], Json::parse(R"({"type":"file","listing":"MAIN.DIR","name":"A.ZIP","dos_path":"C:\\LOCKED\\A.ZIP",
      "present":false,"state":"directory_not_searchable","description":"A","directory_host_path":"/c/LOCKED",
      "reason":"Permission denied"})"));
  EXPECT_EQ(lines[1]["readable"], true);
  EXPECT_EQ(lines[2]["files_in_unsearchable_directories"], 1);
}

TEST(JsonLinesReport, Base64HasItsPadding) {
  // One, two and three bytes after a whole group: every padding case.
  EXPECT_EQ(PresentFileLine("\xff")["host_path_bytes"], "/w==");
  EXPECT_EQ(PresentFileLine("\xff\xfe")["host_path_bytes"], "//4=");
  EXPECT_EQ(PresentFileLine("\xff\xfe\xfd")["host_path_bytes"], "//79");
  EXPECT_EQ(PresentFileLine("/a\x82\xff")["host_path_bytes"], "L2GC/w==");
}

// The listing object names its area (code page 437 as UTF-8), the area's
// download directory and where the listing was read, in DOS and on the
// host; a path not found on the host is null, one that is not UTF-8 has
// its bytes beside it.
TEST(JsonLinesReport, ListingCarriesItsAreaAndPaths) {
  ConsoleFixture out;
  JsonLinesReport report(out.console, ReportSettings{});
  report.ListingStart({"GAMES.DIR", "C:\\BBS\\GFILES\\GAMES.DIR", "/srv/c/BBS/GFILES/GAMES.DIR", "Caf\x82 Games \xB3",
                       "C:\\FILES\\", "/srv/c/FILES"});
  report.ListingEnd();
  report.ListingStart({"GONE.DIR", "Q:\\GONE.DIR", "", "", "Q:\\", ""});
  report.UnreadableListing("Q:\\GONE.DIR");
  report.ListingEnd();
  report.ListingStart({"ODD.DIR", "C:\\ODD.DIR", "/srv/\xff/ODD.DIR", "Odd", "C:\\", "/srv/\xff"});
  report.ListingEnd();
  // Entry records its header's count left unread are counted on the listing
  // they belong to.
  report.ListingStart({"SHORT.DIR", "C:\\SHORT.DIR", "", "", "C:\\", ""});
  report.UnreadEntryRecords("C:\\SHORT.DIR", {.header_count = 2, .entry_records = 12});
  report.ListingEnd();
  report.ListingStart({"NEXT.DIR", "C:\\NEXT.DIR", "", "", "C:\\", ""});
  report.ListingEnd();
  const std::vector<Json> lines = JsonLines(out.Output());
  ASSERT_EQ(lines.size(), 5u) << out.Output();
  EXPECT_EQ(lines[3]["unread_entry_records"], 10);
  for (const size_t i : {0, 1, 2, 4}) EXPECT_FALSE(lines[i].contains("unread_entry_records")) << i;
  EXPECT_EQ(lines[0], Json::parse(R"({"type":"listing","name":"GAMES.DIR","path":"C:\\BBS\\GFILES\\GAMES.DIR",
      "readable":true,"host_path":"/srv/c/BBS/GFILES/GAMES.DIR","area":"Caf\u00e9 Games \u2502",
      "download_path":"C:\\FILES\\","download_host_path":"/srv/c/FILES"})"));
  EXPECT_EQ(lines[1], Json::parse(R"({"type":"listing","name":"GONE.DIR","path":"Q:\\GONE.DIR","readable":false,
      "host_path":null,"area":"","download_path":"Q:\\","download_host_path":null})"));
  EXPECT_EQ(lines[2]["host_path"], "/srv/\\xFF/ODD.DIR");
  EXPECT_EQ(FromBase64(lines[2]["host_path_bytes"].get<std::string>()), "/srv/\xff/ODD.DIR");
  EXPECT_EQ(lines[2]["download_host_path"], "/srv/\\xFF");
  EXPECT_EQ(FromBase64(lines[2]["download_host_path_bytes"].get<std::string>()), "/srv/\xff");
}

// A stop's reason is DOS text as the report shows it; the host path that
// may end it is host text, kept when UTF-8 and escaped where it is not.
// The data files' folder: first, written as a file's host path is.
TEST(JsonLinesReport, TheDataFilesFolderIsAHostPath) {
  ConsoleFixture out;
  JsonLinesReport report(out.console, ReportSettings{});
  report.DataFiles("/srv/t\xc3\xa9/GFILES");
  report.DataFiles("/srv/\xff/GFILES");
  const std::vector<Json> lines = JsonLines(out.Output());
  ASSERT_EQ(lines.size(), 2u) << out.Output();
  EXPECT_EQ(lines[0], (Json{{"type", "data_files"}, {"host_path", "/srv/t\u00e9/GFILES"}}));
  EXPECT_EQ(lines[1]["host_path"], "/srv/\\xFF/GFILES");
  EXPECT_EQ(FromBase64(lines[1]["host_path_bytes"].get<std::string>()), "/srv/\xff/GFILES");
}

TEST(JsonLinesReport, AStopReasonShowsDosTextAsLettersAndHostTextAsItIs) {
  ConsoleFixture out;
  JsonLinesReport report(out.console, ReportSettings{});
  report.Stop({ReportedStop::Kind::kPlanned, "4DOS.COM in C:\\\x80\x9a cannot be run here; Use the stand-in in ",
               "/opt/z\xc3\xbc\xff"});
  const std::vector<Json> lines = JsonLines(out.Output());
  ASSERT_EQ(lines.size(), 1u) << out.Output();
  EXPECT_EQ(lines[0]["reason"],
            "4DOS.COM in C:\\\u00c7\u00dc cannot be run here; Use the stand-in in /opt/z\u00fc\\xFF");
}

// Every count the console summary shows is in the JSON summary: each field
// of the counts gets its own value, and every number of the console's
// summary must be found among the JSON summary's values.
TEST(JsonLinesReport, SummaryCarriesEveryCountTheConsoleShows) {
  RunCounts counts;
  counts.listings_listed = 1009;
  counts.listings_processed = 1013;
  counts.present_files = 1019;
  counts.missing_files = 1021;
  counts.descriptions_not_recorded = 1031;
  counts.unreadable_listings = 1033;
  counts.descriptions_up_to_date = 1039;
  counts.descriptions_would_change = 1049;
  counts.descriptions_would_be_added = 1051;
  counts.stale_lines_found = 1061;
  counts.stale_lines_removed = 1063;
  counts.descriptions_kept = 1069;
  counts.descriptions_replaced = 1087;
  for (const bool check : {false, true}) {
    SCOPED_TRACE(check ? "--check" : "a run");
    ConsoleFixture console_out;
    WriteRunSummary(console_out.console, counts, check);
    ConsoleFixture json_out;
    JsonLinesReport report(json_out.console, ReportSettings{.check = check});
    report.Summary(counts);
    const std::vector<Json> lines = JsonLines(json_out.Output());
    ASSERT_EQ(lines.size(), 1u);
    std::vector<int64_t> json_numbers;
    for (const auto& [key, value] : lines[0].items())
      if (value.is_number()) json_numbers.push_back(value.get<int64_t>());
    std::istringstream shown(console_out.Output());
    size_t numbers_shown = 0;
    for (std::string line; std::getline(shown, line);) {
      const size_t colon = line.rfind(": ");
      if (colon == std::string::npos) continue;
      const int64_t number = std::stoll(line.substr(colon + 2));
      ++numbers_shown;
      EXPECT_NE(std::find(json_numbers.begin(), json_numbers.end(), number), json_numbers.end())
          << "not in the JSON summary: " << line;
    }
    EXPECT_EQ(numbers_shown, check ? 12u : 9u);
  }
}

}  // namespace
// What became of a line the shell replaced or a line kept, and the notes
// of a folder's DESCRIPT.ION, each in its place among the files.
TEST(JsonLinesReport, ReplacedAndKeptLinesAndFolderNotesSaySo) {
  ConsoleFixture out;
  JsonLinesReport report(out.console, ReportSettings{});
  report.ListingStart({"MAIN.DIR", "C:\\BBS\\MAIN.DIR", "", "Main", "C:\\FILES\\", ""});
  report.PresentFile({"DOOM.ZIP", "Doom", "C:\\FILES\\DOOM.ZIP", "/c/FILES/DOOM.ZIP"});
  report.DescriptIonEncoding({"/c/FILES/descript.ion", DescriptIonText::kUtf8,
                              DescriptIonEncodingNote::Conversion::kRefused, "\"\xE2\x82\xAC\" (U+20AC)"});
  DescriptionOutcome replaced;
  replaced.previous = "Caf\x82";
  report.Description(replaced);
  report.PresentFile({"NODESC.ZIP", "", "C:\\FILES\\NODESC.ZIP", "/c/FILES/NODESC.ZIP"});
  report.Description({DescriptionOutcome::Kind::kKept, "the listing has no description", {}});
  report.PresentFile({"OLD.ZIP", "New", "C:\\FILES\\OLD.ZIP", "/c/FILES/OLD.ZIP"});
  DescriptionOutcome kept{DescriptionOutcome::Kind::kKept, {}, {}};
  kept.previous = "By hand";
  report.Description(kept);
  report.FolderProblem("/c/FILES", "refused /c/FILES/descript.ion: read-only", 3, false);
  const std::vector<Json> lines = JsonLines(out.Output());
  ASSERT_EQ(lines.size(), 5u) << out.Output();
  EXPECT_EQ(lines[0]["type"], "descript_ion");
  EXPECT_EQ(lines[0]["host_path"], "/c/FILES/descript.ion");
  EXPECT_EQ(lines[0]["encoding"], "utf-8 with byte-order mark");
  EXPECT_EQ(lines[0]["conversion"], "refused");
  EXPECT_EQ(lines[0]["reason"], "\"\xE2\x82\xAC\" (U+20AC)");
  EXPECT_EQ(lines[1]["description_state"], "recorded");
  EXPECT_EQ(lines[1]["previous_description"], "Caf\xC3\xA9");
  EXPECT_EQ(lines[2]["description_state"], "kept");
  EXPECT_EQ(lines[2]["reason"], "the listing has no description");
  EXPECT_FALSE(lines[2].contains("kept_description"));
  EXPECT_EQ(lines[3]["kept_description"], "By hand");
  EXPECT_EQ(lines[4]["type"], "folder_problem");
  EXPECT_EQ(lines[4]["host_path"], "/c/FILES");
  EXPECT_EQ(lines[4]["files"], 3);
  EXPECT_EQ(lines[4]["check"], false);
}

}  // namespace zundral::test
