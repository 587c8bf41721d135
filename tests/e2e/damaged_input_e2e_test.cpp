// Damaged BBS trees run through the program: the exit code the decisions
// give, a readable report, no control byte from the data on the screen, and
// no command for a record that was not read.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "bbs_run.h"
#include "report_text.h"

namespace zundral::test {
namespace {

namespace fs = std::filesystem;
using tools::CountedString;
using tools::TreeEntry;

const std::string kSixty = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
const std::string kForty = kSixty.substr(0, 40);
const std::string kUnmappedQ =
    "zundral: drive Q: is not mapped; set ZUNDRAL_DRIVE_Q to its directory "
    "or name the board's DOSBox configuration with --dosbox-conf\n";

// A FIFO in place of a laid-out file: a plain open of it would wait for a
// writer that never comes.
void ReplaceWithFifo(const fs::path& path) {
  fs::remove(path);
  if (mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + path.string());
}

struct DamagedCase {
  const char* name;
  std::function<void(BbsRun&)> build;
  int exit_code;
  std::vector<std::string> report;  // the lines after the banner
  std::vector<std::string> commands;
  // Expected on standard error; "<C>" stands for drive C's host directory.
  std::string err = "";
  // After a planned stop's reason there: the host path a file that could
  // not be opened was looked for under, "<C>" as above.
  std::string tried = "";
};

// The lines that name a record file that is not read.
std::string NotARegularFile(const std::string& host_path) {
  return "zundral: " + host_path + " is not a regular file (a FIFO, a device or a socket) and is not read\n";
}
std::string ADirectory(const std::string& host_path) {
  return "zundral: " + host_path + " is a directory and is not read\n";
}

void ReplaceWithDirectory(const fs::path& path) {
  fs::remove(path);
  fs::create_directory(path);
}

// A symbolic link to itself in a file's place: its open fails with ELOOP.
void MakeLinkLoop(const fs::path& path) {
  fs::remove(path);
  fs::create_symlink(path.filename(), path);
}

std::vector<DamagedCase> Cases() {
  return {
      // Padding after the value makes the 79 and 40 characters of the
      // capacity real directories, so that the run goes on.
      {"every length byte at 255",
       [](BbsRun& bbs) {
         bbs.tree.gfilepath = CountedString::Raw(255, "C:\\BBS\\GFILES", std::string(66, '\\'));
         bbs.tree.areas = {{CountedString::Raw(255, "Area"), CountedString::Raw(255, "DAMAGEDAREA1"),
                            CountedString::Raw(255, "C:\\FILES", std::string(32, '\\')), CountedString::Raw(255, "")}};
         bbs.tree.listings = {{"DAMAGEDAREA1",
                               {Present(CountedString::Raw(255, "LONGNAME.ZIP"), CountedString::Raw(255, kSixty)),
                                // Zero bytes fill the rest of these fields.
                                Absent(CountedString::Raw(255, "SECOND.ZIP"), CountedString::Raw(255, "Second"))},
                               {},
                               {}}};
       },
       0,
       Join({Processing("DAMAGEDAREA1.DIR"),
             {ReportLine("LONGNAME.ZIP", kForty), Missing("SECOND.ZIP  "), ""},
             Summary({.dirs = 1, .good = 1, .bad = 1})}),
       {Describe("C:\\FILES" + std::string(32, '\\') + "LONGNAME.ZIP", kForty)}},

      {"control bytes in GFILEPATH and in the listing names show as glyphs",
       [](BbsRun& bbs) {
         bbs.tree.gfilepath = "C:\\BBS\\G\x1b\x07";
         bbs.tree.areas = {{"Controls", "\x1b[2J\r\n\xff\x7f\x01", "C:\\FILES", ""},
                           {"Gone", "GONE\x1b", "C:\\FILES", ""}};
         bbs.tree.listings = {{"\x1b[2J\r\n\xff\x7f\x01", {Present("A.ZIP", "One")}, {}, {}}};
       },
       2,
       Join({Processing("\u2190[2J\u266a\u25d9\u00a0\u2302\u263a.DIR"),
             {ReportLine("A.ZIP", "One"), ""},
             Processing("GONE\u2190.DIR"),
             {CouldNotRead("C:\\BBS\\G\u2190\u2022\\GONE\u2190.DIR"), ""},
             Summary({.dirs = 1, .good = 1, .unreadable = 1})}),
       {Describe("C:\\FILES\\A.ZIP", "One")}},

      {"a count of 32767 in a listing of 3 records",
       [](BbsRun& bbs) {
         bbs.tree.areas = {{"Big", "BIG", "C:\\FILES", ""}};
         bbs.tree.listings = {{"BIG", {Present("A.ZIP", "One"), Present("B.ZIP", "Two")}, 32767, {}}};
       },
       2,
       Join({Processing("BIG.DIR"),
             {ReportLine("A.ZIP", "One"), ReportLine("B.ZIP", "Two"), CouldNotRead(std::string(kDataDir) + "BIG.DIR"),
              ""},
             Summary({.good = 2, .unreadable = 1})}),
       {Describe("C:\\FILES\\A.ZIP", "One"), Describe("C:\\FILES\\B.ZIP", "Two")}},

      // The header's count is the DOS program's, and so is the report; the
      // records it leaves unread are named on standard error.
      {"a count of 1 in a listing of 3 records",
       [](BbsRun& bbs) {
         bbs.tree.areas = {{"One", "ONE", "C:\\FILES", ""}};
         bbs.tree.listings = {
             {"ONE", {Present("C.ZIP", "Three"), Absent("D.ZIP", "Four"), Absent("E.ZIP", "Five")}, 1, {}}};
       },
       0,
       Join({Processing("ONE.DIR"), {ReportLine("C.ZIP", "Three"), ""}, Summary({.dirs = 1, .good = 1})}),
       {Describe("C:\\FILES\\C.ZIP", "Three")},
       "zundral: C:\\BBS\\GFILES\\ONE.DIR: its header counts 1 entry but 3 entry records follow; the last 2 are not "
       "read\n"},

      {"a listing of 0 bytes",
       [](BbsRun& bbs) {
         bbs.tree.areas = {{"Empty", "EMPTY", "C:\\FILES", ""}};
         bbs.tree.listings = {{"EMPTY", {Present("A.ZIP", "Cut away")}, {}, 0}};
       },
       2,
       Join({Processing("EMPTY.DIR"),
             {CouldNotRead(std::string(kDataDir) + "EMPTY.DIR"), ""},
             Summary({.unreadable = 1})}),
       {}},

      {"UPLOADS.DAT of 1 byte",
       [](BbsRun& bbs) {
         bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
         bbs.tree.listings = {{"AREA", {Present("A.ZIP", "Never reached")}, {}, {}}};
         bbs.tree.uploads_cut_to = 1;
       },
       2,
       Join({{"C:\\BBS\\GFILES\\UPLOADS.DAT ends with 1 stray byte after 0 whole records"}, Summary({})}),
       {}},

      // A stop's reason on standard error shows the DOS path as the
      // report does: code page 437 letters, not escaped bytes.
      {"a data-files directory named in code page 437 letters that does not exist",
       [](BbsRun& bbs) {
         bbs.tree.gfilepath = "C:\\BBS\\G\x80\x9a";
         bbs.tree.data_dir = "C:\\BBS\\GFILES";
       },
       1,
       {"Could not access C:\\BBS\\G\u00c7\u00dc\\UPLOADS.DAT", ""},
       {},
       "",
       "<C>/BBS/G\\x80\\x9A/UPLOADS.DAT"},

      {"STATUS.DAT of 5665 bytes",
       [](BbsRun& bbs) {
         bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
         bbs.tree.listings = {{"AREA", {Present("A.ZIP", "Never reached")}, {}, {}}};
         bbs.tree.status_cut_to = 5665;
       },
       1,
       {"Could Not Read STATUS.DAT File...", ""},
       {}},

      // A record file that is not a regular file is not read, and nothing
      // waits for it.
      {"a FIFO as STATUS.DAT",
       [](BbsRun& bbs) { ReplaceWithFifo(bbs.LayOut().main_dir / "STATUS.DAT"); },
       1,
       {"Could Not Read STATUS.DAT File...", ""},
       {},
       NotARegularFile("<C>/BBS/STATUS.DAT")},

      {"a FIFO as UPLOADS.DAT",
       [](BbsRun& bbs) { ReplaceWithFifo(bbs.LayOut().data_dir / "UPLOADS.DAT"); },
       1,
       {"Could not access C:\\BBS\\GFILES\\UPLOADS.DAT", ""},
       {},
       NotARegularFile("<C>/BBS/GFILES/UPLOADS.DAT")},

      {"a FIFO as a listing",
       [](BbsRun& bbs) {
         bbs.tree.areas = {{"Fifo", "FIFO", "C:\\FILES", ""}, {"Area", "AREA", "C:\\FILES", ""}};
         bbs.tree.listings = {{"FIFO", {Present("A.ZIP", "Never read")}, {}, {}},
                              {"AREA", {Present("B.ZIP", "Two")}, {}, {}}};
         ReplaceWithFifo(bbs.LayOut().data_dir / "FIFO.DIR");
       },
       2,
       Join({Processing("FIFO.DIR"),
             {CouldNotRead(std::string(kDataDir) + "FIFO.DIR"), ""},
             Processing("AREA.DIR"),
             {ReportLine("B.ZIP", "Two"), ""},
             Summary({.dirs = 1, .good = 1, .unreadable = 1})}),
       {Describe("C:\\FILES\\B.ZIP", "Two")},
       NotARegularFile("<C>/BBS/GFILES/FIFO.DIR")},

      // A directory in a record file's place is named as one.
      {"a directory named STATUS.DAT",
       [](BbsRun& bbs) { ReplaceWithDirectory(bbs.LayOut().main_dir / "STATUS.DAT"); },
       1,
       {"Could Not Read STATUS.DAT File...", ""},
       {},
       ADirectory("<C>/BBS/STATUS.DAT")},

      {"a directory named UPLOADS.DAT",
       [](BbsRun& bbs) { ReplaceWithDirectory(bbs.LayOut().data_dir / "UPLOADS.DAT"); },
       1,
       {"Could not access C:\\BBS\\GFILES\\UPLOADS.DAT", ""},
       {},
       ADirectory("<C>/BBS/GFILES/UPLOADS.DAT")},

      {"a directory where a listing should be",
       [](BbsRun& bbs) {
         bbs.tree.areas = {{"Folder", "FOLDER", "C:\\FILES", ""}, {"Area", "AREA", "C:\\FILES", ""}};
         bbs.tree.listings = {{"AREA", {Present("ONE.ZIP", "One")}, {}, {}}};
         fs::create_directories(bbs.LayOut().data_dir / "FOLDER.DIR");
       },
       2,
       Join({Processing("FOLDER.DIR"),
             {CouldNotRead(std::string(kDataDir) + "FOLDER.DIR"), ""},
             Processing("AREA.DIR"),
             {ReportLine("ONE.ZIP", "One"), ""},
             Summary({.dirs = 1, .good = 1, .unreadable = 1})}),
       {Describe("C:\\FILES\\ONE.ZIP", "One")},
       ADirectory("<C>/BBS/GFILES/FOLDER.DIR")},

      // A record file that cannot be opened: the DOS program's line, and
      // the host path with the system's reason on standard error.
      {"a loop of symbolic links as STATUS.DAT",
       [](BbsRun& bbs) { MakeLinkLoop(bbs.LayOut().main_dir / "STATUS.DAT"); },
       1,
       {"Could Not Read STATUS.DAT File...", ""},
       {},
       "zundral: cannot open <C>/BBS/STATUS.DAT: Too many levels of symbolic links\n"},

      {"a loop of symbolic links as a listing",
       [](BbsRun& bbs) {
         bbs.tree.areas = {{"Loop", "LOOP", "C:\\FILES", ""}, {"Area", "AREA", "C:\\FILES", ""}};
         bbs.tree.listings = {{"LOOP", {Present("A.ZIP", "Never read")}, {}, {}},
                              {"AREA", {Present("B.ZIP", "Two")}, {}, {}}};
         MakeLinkLoop(bbs.LayOut().data_dir / "LOOP.DIR");
       },
       2,
       Join({Processing("LOOP.DIR"),
             {CouldNotRead(std::string(kDataDir) + "LOOP.DIR"), ""},
             Processing("AREA.DIR"),
             {ReportLine("B.ZIP", "Two"), ""},
             Summary({.dirs = 1, .good = 1, .unreadable = 1})}),
       {Describe("C:\\FILES\\B.ZIP", "Two")},
       "zundral: cannot open <C>/BBS/GFILES/LOOP.DIR: Too many levels of symbolic links\n"},

      // Whether their files exist is not known: they are not missing, and
      // the run fails. The hint comes once, for the first of them.
      {"DLPATHs on an unmapped drive, in either letter case, and a listing kept there",
       [](BbsRun& bbs) {
         bbs.tree.areas = {{"Upper", "UPPER", "Q:\\FILES", ""},
                           {"Lower", "LOWER", "q:\\OTHER\\", ""},
                           {"Kept", "KEPT", "Q:\\KEPT", "", 1 << 2}};  // *.DIR file stored in DLPATH
         bbs.tree.listings = {{"UPPER", {Absent("A.ZIP", "One"), Absent("B.ZIP", "Two")}, {}, {}},
                              {"LOWER", {Absent("C.ZIP", "Three")}, {}, {}}};
       },
       2,
       Join({Processing("UPPER.DIR"),
             {NotMapped("A.ZIP", 'Q'), NotMapped("B.ZIP", 'Q'), ""},
             Processing("LOWER.DIR"),
             {NotMapped("C.ZIP", 'Q'), ""},
             Processing("KEPT.DIR"),
             {"Could not read Q:\\KEPT\\KEPT.DIR: Drive Q: Not Mapped", ""},
             Summary({.dirs = 2, .unreadable = 1, .unmapped = 3})}),
       {},
       kUnmappedQ + kUnmappedQ},  // again after the summary

      // A download directory that cannot be searched: its files are
      // neither present nor missing, each line and one line on standard
      // error say why, and the run fails.
      {"a DLPATH that is a loop of symbolic links",
       [](BbsRun& bbs) {
         bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
         bbs.tree.listings = {{"AREA", {Absent("A.ZIP", "One"), Absent("B.ZIP", "Two")}, {}, {}}};
         bbs.LayOut();
         fs::remove(bbs.drive_c() / "FILES");
         fs::create_directory_symlink("FILES", bbs.drive_c() / "FILES");
       },
       2,
       Join({Processing("AREA.DIR"),
             {ReportLine("A.ZIP", "Directory Not Searchable: Too many levels of symbolic links"),
              ReportLine("B.ZIP", "Directory Not Searchable: Too many levels of symbolic links"), ""},
             Summary({.dirs = 1, .unsearchable = 2})}),
       {},
       "zundral: cannot search directory <C>/FILES: Too many levels of symbolic links\n"},

      {"the data-files directory, so UPLOADS.DAT and the listings, on an unmapped drive",
       [](BbsRun& bbs) {
         bbs.tree.gfilepath = "Q:\\GFILES";
         bbs.tree.data_dir = "C:\\BBS\\GFILES";
         bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
         bbs.tree.listings = {{"AREA", {Present("A.ZIP", "Never reached")}, {}, {}}};
       },
       1,
       {"Could not access Q:\\GFILES\\UPLOADS.DAT", ""},
       {},
       kUnmappedQ},
  };
}

TEST(DamagedInputE2e, EachTreeEndsAsDecidedWithAReadableReport) {
  for (const DamagedCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    BbsRun bbs;
    c.build(bbs);
    const ChildResult run = bbs.Run();

    EXPECT_FALSE(run.timed_out) << "no end within the deadline";
    EXPECT_EQ(run.exit_code, c.exit_code);
    const std::vector<std::string> lines = PlainLines(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_TRUE(IsBannerLine(lines[0])) << lines[0];
    EXPECT_EQ(AfterBanner(lines), c.report);
    EXPECT_TRUE(IsReadablePlainReport(run.out)) << run.out;
    EXPECT_EQ(bbs.Log(), LogOf(c.commands));
    // A planned stop also names its reason, the stop's first report line,
    // on standard error.
    std::string err = c.err;
    if (const size_t at = err.find("<C>"); at != std::string::npos) err.replace(at, 3, bbs.drive_c().string());
    std::string tried = c.tried.empty() ? "" : "zundral: looked for as " + c.tried + "\n";
    if (const size_t at = tried.find("<C>"); at != std::string::npos) tried.replace(at, 3, bbs.drive_c().string());
    EXPECT_EQ(run.err, c.exit_code == 1 ? err + "zundral: " + c.report.front() + "\n" + tried : err);
  }
}

// A download directory without search permission, as a user that
// permissions bind (root is not: ctest runs this as nobody): its files are
// not missing, and the run fails.
TEST(DamagedInputE2e, ADownloadDirectoryWithoutPermissionIsNotMissing) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  BbsRun bbs;
  bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}, {"Open", "OPEN", "C:\\OPEN", ""}};
  bbs.tree.listings = {{"AREA", {Present("A.ZIP", "One")}, {}, {}}, {"OPEN", {Present("B.ZIP", "Two")}, {}, {}}};
  bbs.LayOut();
  fs::permissions(bbs.drive_c() / "FILES", fs::perms::none);
  const ChildResult run = bbs.Run();
  fs::permissions(bbs.drive_c() / "FILES", fs::perms::owner_all);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(AfterBanner(PlainLines(run.out)),
            Join({Processing("AREA.DIR"),
                  {ReportLine("A.ZIP", "Directory Not Searchable: Permission denied"), ""},
                  Processing("OPEN.DIR"),
                  {ReportLine("B.ZIP", "Two"), ""},
                  Summary({.dirs = 2, .good = 1, .unsearchable = 1})}));
  EXPECT_EQ(run.err,
            "zundral: cannot search directory " + (bbs.drive_c() / "FILES").string() + ": Permission denied\n");
  EXPECT_EQ(bbs.Log(), LogOf({Describe("C:\\OPEN\\B.ZIP", "Two")}));
}

// Record files the user may not read, as a user that permissions bind
// (ctest runs this as nobody): the DOS program's line, and on standard
// error the host path with the system's reason.
TEST(DamagedInputE2e, RecordFilesWithoutPermissionAreNamedWithTheReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  const struct {
    const char* file;  // below drive C
    int exit_code;
    std::string report_line;
  } cases[] = {
      {"BBS/STATUS.DAT", 1, "Could Not Read STATUS.DAT File..."},
      {"BBS/GFILES/UPLOADS.DAT", 1, "Could not access C:\\BBS\\GFILES\\UPLOADS.DAT"},
      {"BBS/GFILES/AREA.DIR", 2, CouldNotRead(std::string(kDataDir) + "AREA.DIR")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    BbsRun bbs;
    bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
    bbs.tree.listings = {{"AREA", {Present("A.ZIP", "One")}, {}, {}}};
    bbs.LayOut();
    const fs::path locked = bbs.drive_c() / c.file;
    fs::permissions(locked, fs::perms::none);
    const ChildResult run = bbs.Run();
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(run.exit_code, c.exit_code);
    const std::vector<std::string> report = AfterBanner(PlainLines(run.out));
    EXPECT_NE(std::find(report.begin(), report.end(), c.report_line), report.end()) << run.out;
    const std::string cause = "zundral: cannot open " + locked.string() + ": Permission denied\n";
    EXPECT_EQ(run.err, c.exit_code == 1 ? cause + "zundral: " + c.report_line + "\n" : cause);
  }
}

// Names and descriptions made of every byte value 0 to 255.
class EveryByteValue : public ::testing::Test {
 protected:
  static constexpr int kEntries = 22;  // 22 names of 12 bytes cover 0-255

  static std::string Bytes(int first, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>((first + i) % 256));
    return bytes;
  }
  static std::string Cleaned(std::string name) {
    std::erase(name, ' ');
    return name;
  }
  // A name that can be a file of the download directory and reach the
  // shell whole: no DOS name holds a double quote or a control byte.
  static bool CanBeOnDisk(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
      return static_cast<unsigned char>(c) < ' ' || std::string_view("\\/:*?\"").find(c) != std::string_view::npos;
    });
  }

  void SetUp() override {
    std::vector<TreeEntry> entries;
    for (int k = 0; k < kEntries; ++k) {
      const std::string name = Bytes(12 * k, k == kEntries - 1 ? 4 : 12);
      const std::string description = Bytes(40 * k, 60);
      const std::string on_disk = Cleaned(name);
      const bool present = CanBeOnDisk(on_disk);
      entries.push_back({{name, description}, present, on_disk});
      if (!present) continue;
      ++present_;
      std::string desc = description.substr(0, 40);
      std::erase(desc, '"');
      std::string command = Describe("C:\\FILES\\" + on_disk, desc);
      std::replace(command.begin(), command.end(), '\0', ' ');  // no argument can hold a NUL
      commands_.push_back(command);
    }
    // Terminal control sequences in a description.
    entries.push_back({{"ESC.TXT", "\x1b[31mRED\x1b[0m\x1b]0;title\x07"}, true, ""});
    ++present_;
    commands_.push_back(Describe("C:\\FILES\\ESC.TXT", "\x1b[31mRED\x1b[0m\x1b]0;title\x07"));

    bbs_.tree.areas = {{"Bytes", "BYTES", "C:\\FILES", ""}};
    bbs_.tree.listings = {{"BYTES", entries, {}, {}}};
  }

  BbsRun bbs_;
  int present_ = 0;
  std::vector<std::string> commands_;
};

TEST_F(EveryByteValue, PlainReportIsReadableAndEveryCommandExact) {
  const ChildResult run = bbs_.Run();

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(IsReadablePlainReport(run.out)) << run.out;
  const std::vector<std::string> lines = PlainLines(run.out);
  // No byte of the data breaks a line: one line per entry.
  const std::vector<std::string> summary = Summary({.dirs = 1, .good = present_, .bad = kEntries + 1 - present_});
  ASSERT_EQ(lines.size(), 2 + 2 + (kEntries + 1) + 1 + summary.size()) << run.out;
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(summary.size()), lines.end()), summary);
  // ESC shows as the CP437 arrow, BEL as the bullet.
  EXPECT_EQ(lines[2 + 2 + kEntries], ReportLine("ESC.TXT", "\u2190[31mRED\u2190[0m\u2190]0;title\u2022"));
  EXPECT_EQ(bbs_.Log(), LogOf(commands_));
  EXPECT_EQ(run.err, "");
}

// On a terminal the only escape sequences are the console's own colour,
// clear-screen and column moves; the data's bytes show as glyphs.
TEST_F(EveryByteValue, TerminalGetsNoControlByteFromTheData) {
  RunSettings settings;
  settings.stdout_is_terminal = true;
  const ChildResult run = bbs_.Run(settings);

  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(IsValidUtf8(run.out));
  const std::string text = StripConsoleSequences(run.out);
  EXPECT_FALSE(HasControlBytes(text, "\r\n")) << "a control byte other than the console's own";
  const std::vector<std::string> lines = SplitKeepingLast(text, "\r\n");
  // Every line ends in CR LF, and no byte of the data starts a new one.
  const std::vector<std::string> summary = Summary({.dirs = 1, .good = present_, .bad = kEntries + 1 - present_});
  ASSERT_EQ(lines.size(), 2 + 2 + (kEntries + 1) + 1 + summary.size() + 1) << text;
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines[2 + 2 + kEntries], "  ESC.TXT = \u2190[31mRED\u2190[0m\u2190]0;title\u2022");
  EXPECT_EQ(bbs_.Log(), LogOf(commands_));
}

// A double quote in a listed name would put a second pair of quotes into
// the command line, so that the shell could not tell where the description
// begins. No DOS file has a quote in its name: it is reported missing.
TEST(DamagedInputE2e, AQuoteInANameNeverReachesTheShell) {
  BbsRun bbs;
  bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
  bbs.tree.listings = {{"AREA", {Present("A\"B.ZIP", "Quote in the name"), Present("C.ZIP", "Plain")}, {}, {}}};
  const ChildResult run = bbs.Run();

  EXPECT_EQ(run.exit_code, 0);
  const std::vector<std::string> commands = SplitKeepingLast(bbs.Log(), "\n");
  ASSERT_FALSE(commands.empty());
  for (size_t i = 0; i + 1 < commands.size(); ++i) {
    const std::string& command = commands[i];
    SCOPED_TRACE(command);
    EXPECT_EQ(std::count(command.begin(), command.end(), '"'), 2);
    EXPECT_TRUE(command.ends_with("\""));
  }
  EXPECT_EQ(bbs.Log().find("A\"B.ZIP"), std::string::npos);
}

}  // namespace
}  // namespace zundral::test
