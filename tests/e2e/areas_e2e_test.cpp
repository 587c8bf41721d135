// Whole runs over BBS trees written by the record writer: every report line
// of the plain report and every command line the shell receives, byte for
// byte.

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "bbs_run.h"
#include "report_text.h"

namespace zundral::test {
namespace {

namespace fs = std::filesystem;
using tools::CountedString;
using tools::TreeEntry;

// Cases fill this struct by position, so the order of the fields matters. A case that stops after
// its commands expects exit code 0, no extra environment and nothing on standard error; one that
// expects error text must also spell out the exit code and the environment before it. In the
// table, exit code 2 goes with a listing or area list that cannot be read whole and with a
// description that is not recorded, while a file missing from disk leaves the exit code at 0.
struct AreaCase {
  const char* name;
  std::function<void(BbsRun&)> build;
  std::vector<std::string> report;    // the lines after the banner
  std::vector<std::string> commands;  // in the order the shell ran
  int exit_code = 0;
  std::vector<std::string> env = {};
  std::string err = "";  // standard error
};

// 10 digits, 26 capitals and the 24 letters a to x make 60 characters. None repeats, so a cut at a
// wrong place shows at once in a failed comparison.
const std::string kSixty = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
// The first 40 characters of kSixty (10 + 26 + 4), which is what the default report must leave of
// it. The two constants have to change together.
const std::string kForty = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";
// 40 characters that do not end in a backslash: a real directory.
const std::string kFortyCharPath = "C:\\FILES\\" + std::string(31, 'D');
// 79 characters that do not end in a backslash.
const std::string kSeventyNineCharPath = "C:\\BBS\\" + std::string(72, 'G');

// Each build function only fills in bbs.tree and, where needed, the scratch directory; the tree is
// written later, when the test calls Run. The exception is the lower-case case, which lays the
// tree out itself because it renames files afterwards.
std::vector<AreaCase> Cases() {
  return {
      {"two areas share one listing, each tested against its own DLPATH",
       [](BbsRun& bbs) {
         // One download path lacks the trailing backslash and the other has it. The expected
         // headers and command lines show exactly one in both cases, so the program has to add it
         // only where it is missing.
         bbs.tree.areas = {{"One", "SHARED", "C:\\FILES\\ONE", ""}, {"Two", "SHARED", "C:\\FILES\\TWO\\", ""}};
         // The same two entries are tested once for each area, which gives four results. A.ZIP is
         // found in both directories and B.ZIP only in TWO, where the extra file below puts it: 3
         // good and 1 bad.
         bbs.tree.listings = {{"SHARED", {Present("A.ZIP", "First"), Absent("B.ZIP", "Second")}, {}, {}}};
         bbs.tree.extra_files = {"C:\\FILES\\TWO\\B.ZIP"};
       },
       // The headers of a shared listing name the download directory.
       Join({Processing("SHARED.DIR for C:\\FILES\\ONE\\"),
             {"  A.ZIP        = First", "  B.ZIP        = File Does Not Actually Exist!", ""},
             Processing("SHARED.DIR for C:\\FILES\\TWO\\"),
             {"  A.ZIP        = First", "  B.ZIP        = Second", ""},
             Summary({.dirs = 2, .good = 3, .bad = 1})}),
       {Describe("C:\\FILES\\ONE\\A.ZIP", "First"), Describe("C:\\FILES\\TWO\\A.ZIP", "First"),
        Describe("C:\\FILES\\TWO\\B.ZIP", "Second")}},

      {"a count of 0 or below reads no entry, though entries follow",
       [](BbsRun& bbs) {
         // Two areas with two listings, because 0 and a negative count are separate edges of the
         // same rule: a loop that tests for "not equal to 0" would pass the first and run away on
         // the second.
         bbs.tree.areas = {{"Zero", "ZERO", "C:\\FILES", ""}, {"Negative", "NEGATIVE", "C:\\FILES", ""}};
         // The third field of a listing overrides the entry count in its header; {} leaves the
         // count alone. Both entries have their file on disk, so reading either one would add a
         // report line, a good file and a shell start. The exit code stays 0 although standard
         // error carries a message for each listing.
         bbs.tree.listings = {{"ZERO", {Present("Z.ZIP", "Listed after a count of 0")}, 0, {}},
                              {"NEGATIVE", {Present("N.ZIP", "Listed after a count of -32768")}, -32768, {}}};
       },
       Join({Processing("ZERO.DIR"), {""}, Processing("NEGATIVE.DIR"), {""}, Summary({.dirs = 2})}),
       {},
       0,
       {},
       "zundral: C:\\BBS\\GFILES\\ZERO.DIR: its header counts 0 entries but 1 entry record follows; it is not read\n"
       "zundral: C:\\BBS\\GFILES\\NEGATIVE.DIR: its header counts -32,768 entries but 1 entry record follows; it is "
       "not read\n"},

      {"names lose their blanks; 12- and 1-character names put \" = \" at column 15",
       [](BbsRun& bbs) {
         bbs.tree.areas = {{"Names", "NAMES", "C:\\FILES", ""}};
         // "MY FILE .ZIP" fills 12 characters and shrinks to the 10 of "MYFILE.ZIP", so the
         // padding has to be worked out after the blanks are gone. Two leading blanks and a name
         // field of 12 end at column 14, which puts " = " at column 15 for the longest name and
         // for "X" alike.
         bbs.tree.listings = {{"NAMES",
                               {Present("MY FILE .ZIP", "Blanks inside"), Present("ABCDEFGH.ZIP", "Twelve"),
                                Present("X", "One"), Absent(" Q  ", "Blanks around")},
                               {},
                               {}}};
       },
       Join({Processing("NAMES.DIR"),
             {"  MYFILE.ZIP   = Blanks inside", "  ABCDEFGH.ZIP = Twelve", "  X            = One",
              "  Q            = File Does Not Actually Exist!", ""},
             Summary({.dirs = 1, .good = 3, .bad = 1})}),
       {Describe("C:\\FILES\\MYFILE.ZIP", "Blanks inside"), Describe("C:\\FILES\\ABCDEFGH.ZIP", "Twelve"),
        Describe("C:\\FILES\\X", "One")}},

      {"descriptions are cut to 40 characters before their quotes go",
       [](BbsRun& bbs) {
         bbs.tree.areas = {{"Descriptions", "DESC", "C:\\FILES\\", ""}};
         // The order of the two steps shows in QUOTES.ZIP: its first 40 characters end in "that
         // ru" and include both quotes, so 38 remain. Removing the quotes first would let two more
         // letters in and end the text in "that runs". In LATE.ZIP the quotes lie past the cut and
         // never count. An empty description still gets its report line and its shell start.
         bbs.tree.listings = {{"DESC",
                               {Present("LONG.ZIP", kSixty),
                                Present("QUOTES.ZIP", "A \"quoted\" word in a description that runs past forty"),
                                Present("LATE.ZIP", std::string(40, 'x') + "\"late\""), Present("EMPTY.ZIP", "")},
                               {},
                               {}}};
       },
       Join({Processing("DESC.DIR"),
             {"  LONG.ZIP     = " + kForty, "  QUOTES.ZIP   = A quoted word in a description that ru",
              "  LATE.ZIP     = " + std::string(40, 'x'), "  EMPTY.ZIP    = ", ""},
             Summary({.dirs = 1, .good = 4})}),
       {Describe("C:\\FILES\\LONG.ZIP", kForty),
        Describe("C:\\FILES\\QUOTES.ZIP", "A quoted word in a description that ru"),
        Describe("C:\\FILES\\LATE.ZIP", std::string(40, 'x')), Describe("C:\\FILES\\EMPTY.ZIP", "")}},

      // A download path without a drive lies on the current drive: an empty
      // one is that drive's root (where ROOT.TXT lies), never the host's
      // root (where /usr is), and ".." stops at the drive's root.
      {"download paths without a drive stay on the current drive",
       [](BbsRun& bbs) {
         // USR reported as missing proves something only on a host that has /usr. A failed ASSERT
         // leaves just this build function; the test is marked as failed but the run still takes
         // place.
         ASSERT_TRUE(fs::is_directory("/usr"));
         // These files are laid as extra files and their entries are marked Absent, so that the
         // entries themselves create nothing and each file exists in one known directory only.
         bbs.tree.extra_files = {"C:\\ROOT.TXT", "C:\\BBS\\HERE.TXT"};
         // The run starts in C:\BBS, one level below the root, so four ".." climb further than
         // there are levels. The command lines keep each path as the record has it, with a
         // backslash added: the empty path gives "\ROOT.TXT" and "." gives ".\HERE.TXT".
         bbs.tree.areas = {{"Root", "ROOT", "", ""}, {"Up", "UP", "..\\..\\..\\..", ""}, {"Here", "HERE", ".", ""}};
         bbs.tree.listings = {{"ROOT", {Absent("USR", "The host's /usr"), Absent("ROOT.TXT", "At the root")}, {}, {}},
                              {"UP", {Absent("ROOT.TXT", "At the root"), Absent("USR", "Still not")}, {}, {}},
                              {"HERE", {Absent("HERE.TXT", "Beside STATUS.DAT")}, {}, {}}};
       },
       Join({Processing("ROOT.DIR"),
             {"  USR          = File Does Not Actually Exist!", "  ROOT.TXT     = At the root", ""},
             Processing("UP.DIR"),
             {"  ROOT.TXT     = At the root", "  USR          = File Does Not Actually Exist!", ""},
             Processing("HERE.DIR"),
             {"  HERE.TXT     = Beside STATUS.DAT", ""},
             Summary({.dirs = 3, .good = 3, .bad = 2})}),
       {Describe("\\ROOT.TXT", "At the root"), Describe("..\\..\\..\\..\\ROOT.TXT", "At the root"),
        Describe(".\\HERE.TXT", "Beside STATUS.DAT")}},

      {"a trailing partial record of UPLOADS.DAT is no area; its bytes are named after the whole records",
       [](BbsRun& bbs) {
         // Three areas are written in full and the list is cut afterwards. THIRD has a listing and
         // a file on disk, so walking it by mistake would show up in the report, the summary and
         // the shell log.
         bbs.tree.areas = {{"First", "FIRST", "C:\\FILES", ""},
                           {"Second", "SECOND", "C:\\FILES", ""},
                           {"Third", "THIRD", "C:\\FILES", ""}};
         bbs.tree.listings = {{"FIRST", {Present("1.ZIP", "One")}, {}, {}},
                              {"SECOND", {Present("2.ZIP", "Two")}, {}, {}},
                              {"THIRD", {Present("3.ZIP", "Three")}, {}, {}}};
         // An area record takes 237 bytes, so the list ends after 574: two whole records and the
         // first 100 bytes of the third. The 100 and the 2 come back in the message about stray
         // bytes, and the exit code becomes 2.
         bbs.tree.uploads_cut_to = 2 * 237 + 100;
       },
       Join({Processing("FIRST.DIR"),
             {"  1.ZIP        = One", ""},
             Processing("SECOND.DIR"),
             {"  2.ZIP        = Two", "",
              "C:\\BBS\\GFILES\\UPLOADS.DAT ends with 100 stray bytes after 2 whole records"},
             Summary({.dirs = 2, .good = 2})}),
       {Describe("C:\\FILES\\1.ZIP", "One"), Describe("C:\\FILES\\2.ZIP", "Two")},
       2},

      {"missing, short and cut listings are reported and the walk goes on",
       [](BbsRun& bbs) {
         // The failing areas come first and the good one last, so GOOD.DIR in the report shows
         // that none of the three failures stops the walk. MISSING has no listing below, hence no
         // file to open.
         bbs.tree.areas = {{"Missing", "MISSING", "C:\\FILES", ""},
                           {"Short", "SHORT", "C:\\FILES", ""},
                           {"Partial", "PARTIAL", "C:\\FILES", ""},
                           {"Good", "GOOD", "C:\\FILES", ""}};
         // The fourth field of a listing is the size in bytes its file is cut to. The 100 bytes
         // here are fewer than the 146 of a header, so not one entry can be read. PARTIAL is
         // different: its two whole entries are reported and counted before the failure, yet the
         // listing counts as unreadable and not among the dirs, which leaves dirs at 1.
         bbs.tree.listings = {{"SHORT", {Present("S.ZIP", "In a listing of 100 bytes")}, {}, 100},
                              // The header and two whole entries; the third is cut in half.
                              {"PARTIAL",
                               {Present("P1.ZIP", "Whole"), Absent("P2.ZIP", "Whole"), Present("P3.ZIP", "Cut")},
                               {},
                               3 * 146 + 73},
                              {"GOOD", {Present("G.ZIP", "After the failures")}, {}, {}}};
       },
       Join({Processing("MISSING.DIR"),
             {"Could not read C:\\BBS\\GFILES\\MISSING.DIR", ""},
             Processing("SHORT.DIR"),
             {"Could not read C:\\BBS\\GFILES\\SHORT.DIR", ""},
             Processing("PARTIAL.DIR"),
             {"  P1.ZIP       = Whole", "  P2.ZIP       = File Does Not Actually Exist!",
              "Could not read C:\\BBS\\GFILES\\PARTIAL.DIR", ""},
             Processing("GOOD.DIR"),
             {"  G.ZIP        = After the failures", ""},
             Summary({.dirs = 1, .good = 2, .bad = 1, .unreadable = 3})}),
       {Describe("C:\\FILES\\P1.ZIP", "Whole"), Describe("C:\\FILES\\G.ZIP", "After the failures")},
       2},

      {"length bytes above the capacity give the capacity; below it, the bytes after the length are ignored",
       [](BbsRun& bbs) {
         // Raw sets the length byte apart from the characters. A listing name holds 12 characters
         // and a download path 40, so 13 and 41 are each one too many and must be read as 12 and
         // 40; the byte after the field must not become part of the name.
         bbs.tree.areas = {
             {"Damaged", CountedString::Raw(13, "DAMAGEDLIST1"), CountedString::Raw(41, kFortyCharPath), ""}};
         // 200 is read as the 12 characters of LONGNAME.ZIP, and 61 as 60, of which the default
         // report then keeps 40. Length 5 goes the other way: "AB.ZIP" has 6 characters, and the
         // last one is ignored, which leaves "AB.ZI".
         bbs.tree.listings = {{"DAMAGEDLIST1",
                               {Present(CountedString::Raw(200, "LONGNAME.ZIP"), CountedString::Raw(61, kSixty)),
                                Absent(CountedString::Raw(5, "AB.ZIP"), "Length 5")},
                               {},
                               {}}};
         // Only the shortened name exists on disk. Were the P after the fifth character read too,
         // the entry would be reported missing.
         bbs.tree.extra_files = {kFortyCharPath + "\\AB.ZI"};
       },
       Join({Processing("DAMAGEDLIST1.DIR"),
             {"  LONGNAME.ZIP = " + kForty, "  AB.ZI        = Length 5", ""},
             Summary({.dirs = 1, .good = 2})}),
       {Describe(kFortyCharPath + "\\LONGNAME.ZIP", kForty), Describe(kFortyCharPath + "\\AB.ZI", "Length 5")}},

      // Each of these names, tested as written, finds something on disk.
      {"names that cannot name a file of the area are missing and never described",
       [](BbsRun& bbs) {
         // The area lies one level below C:\FILES so that ".." and "..\SECRET" lead to a real
         // directory and a real file outside it.
         bbs.tree.areas = {{"Unsafe", "UNSAFE", "C:\\FILES\\AREA", ""}};
         // A.ZIP is the one name that may pass. It also gives "*.*" and "?.ZIP" something to match
         // if they were ever expanded as patterns. The empty name and the three blanks print
         // alike, because blanks are removed before the name is padded to 12.
         bbs.tree.listings = {
             {"UNSAFE",
              {Absent("..", "Parent"), Absent(".", "Itself"), Absent("*.*", "Every file"), Absent("?.ZIP", "A pattern"),
               Absent("..\\SECRET", "Outside"), Absent("SUB\\INNER", "Below"), Absent("SUB/INNER", "Below"),
               Absent("C:\\SECRET", "A drive"), Absent("", "Empty"), Absent("   ", "Blanks"), Present("A.ZIP", "Safe")},
              {},
              {}}};
         // One target for each way out of the area: the parent directory, a path with its own
         // drive, and a subdirectory, which SUB\INNER and SUB/INNER reach with either separator.
         bbs.tree.extra_files = {"C:\\FILES\\SECRET", "C:\\SECRET", "C:\\FILES\\AREA\\SUB\\INNER"};
       },
       Join({Processing("UNSAFE.DIR"),
             {"  ..           = File Does Not Actually Exist!", "  .            = File Does Not Actually Exist!",
              "  *.*          = File Does Not Actually Exist!", "  ?.ZIP        = File Does Not Actually Exist!",
              "  ..\\SECRET    = File Does Not Actually Exist!", "  SUB\\INNER    = File Does Not Actually Exist!",
              "  SUB/INNER    = File Does Not Actually Exist!", "  C:\\SECRET    = File Does Not Actually Exist!",
              "               = File Does Not Actually Exist!", "               = File Does Not Actually Exist!",
              "  A.ZIP        = Safe", ""},
             Summary({.dirs = 1, .good = 1, .bad = 10})}),
       {Describe("C:\\FILES\\AREA\\A.ZIP", "Safe")}},

      {"a shell that fails is reported after the report line and the file stays counted",
       [](BbsRun& bbs) {
         bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
         // The absent file stands between the two present ones, so the report shows that a failed
         // shell start neither stops the listing nor hides the next entry. TWO.ZIP starts no
         // shell: two command lines, and two descriptions not recorded.
         bbs.tree.listings = {
             {"AREA", {Present("ONE.ZIP", "One"), Absent("TWO.ZIP", "Two"), Present("THREE.ZIP", "Three")}, {}, {}}};
       },
       Join({Processing("AREA.DIR"),
             {"  ONE.ZIP      = One", "  Description not recorded: shell ended with exit code 3",
              "  TWO.ZIP      = File Does Not Actually Exist!", "  THREE.ZIP    = Three",
              "  Description not recorded: shell ended with exit code 3", ""},
             Summary({.dirs = 1, .good = 2, .bad = 1, .not_recorded = 2})}),
       {Describe("C:\\FILES\\ONE.ZIP", "One"), Describe("C:\\FILES\\THREE.ZIP", "Three")},
       2,
       {"ZUNDRAL_SHELL_EXIT=3"},
       // Exit code 3 is the stand-in's for a DESCRIPT.ION it cannot write:
       // said once for the folder.
       "zundral: <c>/FILES: 2 descriptions not recorded: the shell could not write DESCRIPT.ION there (exit "
       "code 3)\n"},

      {"a shell ended by a signal other than SIGINT is reported and the walk goes on",
       [](BbsRun& bbs) {
         // The script logs its arguments before it ends itself with SIGTERM, otherwise the log
         // would be empty and the command lines could not be compared. Unlike exit code 3 in the
         // case above, a signal adds nothing to standard error, so this case leaves the error text
         // empty.
         bbs.tree.shell->program = WriteScript(bbs.scratch(), "terminated.sh",
                                               "#!/bin/sh\n"
                                               "printf '%s\\n' \"$*\" >> \"$ZUNDRAL_SHELL_LOG\"\n"
                                               "kill -TERM $$\n");
         bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
         bbs.tree.listings = {{"AREA", {Present("ONE.ZIP", "One"), Present("TWO.ZIP", "Two")}, {}, {}}};
       },
       Join({Processing("AREA.DIR"),
             {"  ONE.ZIP      = One", "  Description not recorded: shell ended by signal 15 (Terminated)",
              "  TWO.ZIP      = Two", "  Description not recorded: shell ended by signal 15 (Terminated)", ""},
             Summary({.dirs = 1, .good = 2, .not_recorded = 2})}),
       {Describe("C:\\FILES\\ONE.ZIP", "One"), Describe("C:\\FILES\\TWO.ZIP", "Two")},
       2},

      // The report line is flushed before the shell starts, and the failure
      // line follows what the shell printed.
      {"what the shell prints stands between the report line and the failure line",
       [](BbsRun& bbs) {
         // The echo goes to the same standard output as the report, which makes the order of the
         // lines depend on when the program flushes. A report line still held in a buffer would
         // come out after the shell's own line.
         bbs.tree.shell->program = WriteScript(bbs.scratch(), "chatty.sh",
                                               "#!/bin/sh\n"
                                               "printf '%s\\n' \"$*\" >> \"$ZUNDRAL_SHELL_LOG\"\n"
                                               "echo 'shell: no DESCRIPT.ION today'\n"
                                               "exit 4\n");
         bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
         bbs.tree.listings = {{"AREA", {Present("ONE.ZIP", "One"), Absent("TWO.ZIP", "Two")}, {}, {}}};
       },
       Join({Processing("AREA.DIR"),
             {"  ONE.ZIP      = One", "shell: no DESCRIPT.ION today",
              "  Description not recorded: shell ended with exit code 4",
              "  TWO.ZIP      = File Does Not Actually Exist!", ""},
             Summary({.dirs = 1, .good = 1, .bad = 1, .not_recorded = 1})}),
       {Describe("C:\\FILES\\ONE.ZIP", "One")},
       2},

      // The shell empties UPLOADS.DAT while the first area is walked: the
      // list's second record can no longer be read whole.
      {"an area list that shrinks during the walk ends the walk with a message",
       [](BbsRun& bbs) {
         // The relative path works because the run starts in C:\BBS and the shell inherits that
         // directory. Truncating succeeds, so the script ends with 0 and ONE.ZIP counts as
         // recorded; the exit code 2 comes from the area list alone. The summary is still printed
         // after the message.
         bbs.tree.shell->program = WriteScript(bbs.scratch(), "shrinking.sh",
                                               "#!/bin/sh\n"
                                               "printf '%s\\n' \"$*\" >> \"$ZUNDRAL_SHELL_LOG\"\n"
                                               ": > GFILES/UPLOADS.DAT\n");
         bbs.tree.areas = {{"First", "FIRST", "C:\\FILES", ""}, {"Second", "SECOND", "C:\\FILES", ""}};
         bbs.tree.listings = {{"FIRST", {Present("ONE.ZIP", "One")}, {}, {}},
                              {"SECOND", {Present("TWO.ZIP", "Two")}, {}, {}}};
       },
       Join({Processing("FIRST.DIR"),
             {"  ONE.ZIP      = One", "", "Could not read C:\\BBS\\GFILES\\UPLOADS.DAT"},
             Summary({.dirs = 1, .good = 1})}),
       {Describe("C:\\FILES\\ONE.ZIP", "One")},
       2},

      // Cut to 79 characters, as the record holds it, the backslash would be
      // lost and UPLOADS.DAT looked for under a wrong name.
      {"a GFILEPATH of 79 characters still gets its backslash",
       [](BbsRun& bbs) {
         // With its backslash the path takes 80 characters, one more than the 79 the record holds.
         // A listing that is found and read is proof enough, since both UPLOADS.DAT and AREA.DIR
         // are looked for under this path.
         bbs.tree.gfilepath = kSeventyNineCharPath;
         bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
         bbs.tree.listings = {{"AREA", {Present("ONE.ZIP", "One")}, {}, {}}};
       },
       Join({Processing("AREA.DIR"), {"  ONE.ZIP      = One", ""}, Summary({.dirs = 1, .good = 1})}),
       {Describe("C:\\FILES\\ONE.ZIP", "One")}},

      // A BBS tree copied to Linux often has every name in lower case, while
      // the records name them in upper case.
      {"names on disk in lower case are found; the shell gets the listing's names",
       [](BbsRun& bbs) {
         // The lower-case directories have to exist before the tree is laid out, as the area below
         // names them in upper case.
         fs::create_directories(bbs.drive_c() / "files" / "upper");
         bbs.tree.data_dir = "C:\\BBS\\gfiles";
         bbs.tree.areas = {{"Area", "AREA", "C:\\FILES\\UPPER", ""}};
         // The last field of an entry is the name its file has on disk; Present and Absent leave
         // it empty. "Game.Zip" in mixed case shows that the search ignores case altogether and
         // does not just try an all-lower-case spelling. Report and command lines keep the
         // spelling of the listing.
         bbs.tree.listings = {{"AREA",
                               {{{"README.TXT", "Read me"}, true, "readme.txt"},
                                {{"GAME.ZIP", "A game"}, true, "Game.Zip"},
                                Absent("GONE.ZIP", "Not there")},
                               {},
                               {}}};
         // The files must exist before they can be renamed, so the tree is written here. LayOut
         // writes it only once, so the later Run keeps the renamed files; changes made to bbs.tree
         // after this line would not reach the disk.
         const tools::TreeLocations& where = bbs.LayOut();
         // Makes sure the data directory really got its lower-case name, without which the case
         // would test less than it claims.
         ASSERT_EQ(where.data_dir.filename(), "gfiles");
         fs::rename(where.data_dir / "UPLOADS.DAT", where.data_dir / "uploads.dat");
         fs::rename(where.data_dir / "AREA.DIR", where.data_dir / "area.dir");
       },
       Join({Processing("AREA.DIR"),
             {"  README.TXT   = Read me", "  GAME.ZIP     = A game", "  GONE.ZIP     = File Does Not Actually Exist!",
              ""},
             Summary({.dirs = 1, .good = 2, .bad = 1})}),
       {Describe("C:\\FILES\\UPPER\\README.TXT", "Read me"), Describe("C:\\FILES\\UPPER\\GAME.ZIP", "A game")}},
  };
}

// Each case gets its own BbsRun, hence a new temporary drive and log, so no case sees files left
// by another. The build function must run before Run, which lays out the tree. Report, shell log,
// exit code and standard error are all compared in full, so an extra line fails as surely as a
// missing one.
TEST(AreasE2e, EveryReportLineAndCommandLineIsExact) {
  for (const AreaCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    BbsRun bbs;
    c.build(bbs);
    RunSettings settings;
    settings.env = c.env;
    const ChildResult run = bbs.Run(settings);

    EXPECT_EQ(run.exit_code, c.exit_code);
    const std::vector<std::string> lines = PlainLines(run.out);
    // Guards the access to lines[0] below. Being an ASSERT, it ends the whole test, and the cases
    // after this one are not run.
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_TRUE(IsBannerLine(lines[0])) << lines[0];
    EXPECT_EQ(AfterBanner(lines), c.report);
    EXPECT_EQ(bbs.Log(), LogOf(c.commands));
    EXPECT_TRUE(IsReadablePlainReport(run.out)) << run.out;
    // "<c>" in the expected text stands for the drive's host directory.
    std::string err = c.err;
    // The drive's host directory differs from run to run, so it can only be filled in here. Each
    // pass searches from the start of the text again, so the loop relies on the directory's own
    // path not containing the mark.
    for (size_t at; (at = err.find("<c>")) != std::string::npos;) err.replace(at, 3, bbs.drive_c().string());
    EXPECT_EQ(run.err, err);
  }
}

// The two functions take the BbsRun because a host path is known only once the temporary drive
// exists. The directory where the shell is installed is kept apart from the argument, since one
// place can be typed in several ways.
struct ShellDirCase {
  const char* name;
  std::string shell_dir;                                      // where the shell is installed
  std::function<std::string(const BbsRun&)> argument;         // the program's argument
  std::function<std::string(const BbsRun&)> shell_directory;  // the shell directory as the command line shows it
};

// The shell directory in the forms a sysop types; the command line carries
// it as given, less one trailing backslash, and is never cut (the one here
// is longer than DOS's 126 characters whenever the shell directory has more than 10).
TEST(AreasE2e, TheShellDirectoryReachesTheCommandLineAsGiven) {
  // In the root case the one trailing backslash is dropped like any other, so "C:\" reaches the
  // command line as "C:". The relative "4DOS" is found because the run starts in C:\BBS, and it is
  // passed on without being made absolute.
  const std::vector<ShellDirCase> cases = {
      {"a drive path with a blank and a trailing backslash", "C:\\MY 4DOS",
       [](const BbsRun&) { return std::string("C:\\MY 4DOS\\"); },
       [](const BbsRun&) { return std::string("C:\\MY 4DOS"); }},
      {"a host path", "C:\\4DOS", [](const BbsRun& bbs) { return (bbs.drive_c() / "4DOS").string(); },
       [](const BbsRun& bbs) { return (bbs.drive_c() / "4DOS").string(); }},
      {"a path relative to the main directory", "C:\\BBS\\4DOS", [](const BbsRun&) { return std::string("4DOS"); },
       [](const BbsRun&) { return std::string("4DOS"); }},
      {"a drive's root", "C:\\", [](const BbsRun&) { return std::string("C:\\"); },
       [](const BbsRun&) { return std::string("C:"); }},
      {"a long drive path", "C:\\SHELLS\\4DOS-INSTALLED-FOR-THE-BBS",
       [](const BbsRun&) { return std::string("C:\\SHELLS\\4DOS-INSTALLED-FOR-THE-BBS"); },
       [](const BbsRun&) { return std::string("C:\\SHELLS\\4DOS-INSTALLED-FOR-THE-BBS"); }},
  };
  for (const ShellDirCase& c : cases) {
    SCOPED_TRACE(c.name);
    BbsRun bbs;
    bbs.tree.shell->dos_dir = c.shell_dir;
    // A 40-character path, a 12-character name and a description cut to 40 are the longest parts
    // the default mode can put on a command line, so the shell directory is the only part whose
    // length varies between the cases.
    bbs.tree.areas = {{"Area", "AREA", kFortyCharPath, ""}};
    bbs.tree.listings = {{"AREA", {Present("LONGNAME.ZIP", kSixty)}, {}, {}}};
    RunSettings settings;
    settings.args = {c.argument(bbs)};
    const ChildResult run = bbs.Run(settings);

    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(AfterBanner(PlainLines(run.out)),
              Join({Processing("AREA.DIR"), {"  LONGNAME.ZIP = " + kForty, ""}, Summary({.dirs = 1, .good = 1})}));
    // The third argument replaces the default C:\4DOS in the expected command line, so a directory
    // rewritten or shortened on its way to the shell fails here.
    EXPECT_EQ(bbs.Log(), LogOf({Describe(kFortyCharPath + "\\LONGNAME.ZIP", kForty, c.shell_directory(bbs))}));
    EXPECT_EQ(run.err, "");
  }
}

// --full-descriptions: the whole description, up to 60 characters, its
// double quotes removed and the blanks at its end dropped, is shown and
// handed to the shell. The command line for a 40-character download path,
// a 12-character name and 60 characters is longer than a DOS command tail
// (126 characters) and is carried whole: the stand-in records all of it. A
// name the command line cannot carry is still reported missing and never
// described.
TEST(AreasE2e, FullDescriptionsShowAndRecordTheWholeDescription) {
  const std::string quoted = "A \"quoted\" word in a description that runs past forty chars!";
  // The text must fill the description field exactly: longer, it would be cut and no longer end in
  // "chars!". Without its two quotes 58 characters remain.
  ASSERT_EQ(quoted.size(), 60u);
  const std::string unquoted = "A quoted word in a description that runs past forty chars!";
  // Shared by the two trees of this test, so the run that only logs and the run that really
  // records work on the same listing.
  const auto build = [&](BbsRun& bbs) {
    bbs.tree.areas = {{"Long", "LONG", kFortyCharPath, ""}};
    // QUOTEEND.ZIP fixes the order of the steps: taking out its final quote leaves a blank at the
    // end, which must go too, so blanks are dropped after the quotes. SHORT.ZIP shows that leading
    // blanks stay. The file A"B.ZIP is on disk and yet counts as the one bad entry.
    bbs.tree.listings = {{"LONG",
                          {Present("LONGNAME.ZIP", kSixty), Present("QUOTES.ZIP", quoted),
                           Present("TRAIL.ZIP", "Blanks at the end   "), Present("QUOTEEND.ZIP", "Ends in a quote \""),
                           Present("SHORT.ZIP", "  Short  "), Present("A\"B.ZIP", "Cannot be carried")},
                          {},
                          {}}};
  };
  BbsRun bbs;
  build(bbs);
  RunSettings settings;
  settings.args = {"--full-descriptions", kShellDir};
  const ChildResult run = bbs.Run(settings);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(AfterBanner(PlainLines(run.out)),
            Join({Processing("LONG.DIR"),
                  {ReportLine("LONGNAME.ZIP", kSixty), ReportLine("QUOTES.ZIP", unquoted),
                   ReportLine("TRAIL.ZIP", "Blanks at the end"), ReportLine("QUOTEEND.ZIP", "Ends in a quote"),
                   ReportLine("SHORT.ZIP", "  Short"), Missing("A\"B.ZIP"), ""},
                  Summary({.dirs = 1, .good = 5, .bad = 1})}));
  const std::string path = kFortyCharPath + "\\";
  EXPECT_EQ(bbs.Log(),
            LogOf({Describe(path + "LONGNAME.ZIP", kSixty), Describe(path + "QUOTES.ZIP", unquoted),
                   Describe(path + "TRAIL.ZIP", "Blanks at the end"),
                   Describe(path + "QUOTEEND.ZIP", "Ends in a quote"), Describe(path + "SHORT.ZIP", "  Short")}));
  // Keeps the test honest: should the path or the texts be shortened one day, the exact comparison
  // above would no longer cover a line beyond the DOS limit.
  EXPECT_GT(Describe(path + "LONGNAME.ZIP", kSixty).size(), 126u);

  // The default is the DOS program's cut, blanks at the end kept.
  const ChildResult cut = bbs.Run();
  EXPECT_EQ(AfterBanner(PlainLines(cut.out))[2], ReportLine("LONGNAME.ZIP", kForty));
  EXPECT_EQ(AfterBanner(PlainLines(cut.out))[4], ReportLine("TRAIL.ZIP", "Blanks at the end   "));

  // The stand-in records all 60 characters.
  BbsRun recorded;
  build(recorded);
  // The shell has to be replaced before Run writes the tree. A second BbsRun is needed because the
  // first one is already laid out with the shell that only logs.
  recorded.tree.shell = tools::ShellFiles{kShellDir, fs::path(ZUNDRAL_SHELL_PROGRAM)};
  ASSERT_EQ(recorded.Run(settings).exit_code, 0);
  // The stand-in names a new file in its own letter case.
  fs::path descript_ion_path;
  // The 31 D's are the last part of kFortyCharPath, so this is the download directory as the host
  // sees it. Both spellings are accepted, since the test is about the content of the file and not
  // its name.
  for (const fs::directory_entry& entry : fs::directory_iterator(recorded.drive_c() / "FILES" / std::string(31, 'D')))
    if (entry.path().filename() == "descript.ion" || entry.path().filename() == "DESCRIPT.ION")
      descript_ion_path = entry.path();
  // Without a file there is nothing to read, and this message is clearer than a failed getline
  // further down.
  ASSERT_FALSE(descript_ion_path.empty());
  std::ifstream descript_ion(descript_ion_path, std::ios::binary);
  std::string line;
  ASSERT_TRUE(std::getline(descript_ion, line));
  // getline takes off the "\n" and leaves the "\r", so the comparison also checks that each line
  // ends in CR LF. The name is followed by a single blank, with no padding and no quotes.
  EXPECT_EQ(line, "LONGNAME.ZIP " + kSixty + "\r");
  ASSERT_TRUE(std::getline(descript_ion, line));
  // Lines stand in the order of the shell starts, so the second entry of the listing is the second
  // line of the file.
  EXPECT_EQ(line, "QUOTES.ZIP " + unquoted + "\r");
}

}  // namespace
}  // namespace zundral::test
