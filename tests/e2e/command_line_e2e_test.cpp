// The command line of the real program: options anywhere, help, faults,
// --drives, --no-clear, and the lines on standard error that say what to do.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <zundral/version.h>

#include "bbs_run.h"
#include "report_text.h"

namespace zundral::test {
namespace {

namespace fs = std::filesystem;

// The stand-in beside the program in the build tree.
std::string BuiltShellDirectory() { return fs::canonical(fs::path(ZUNDRAL_PROGRAM).parent_path() / "4dos").string(); }

const std::vector<std::string> kUsage = {
    "USAGE:   ZUNDRAL [Path to 4DOS files]",
    "",
    "EXAMPLE: ZUNDRAL C:\\4DOS",
    "",
};

// A BBS with one area and one present file, so that a run that goes on
// starts the shell.
void AddOneFile(BbsRun& bbs) {
  bbs.tree.areas = {{"Area", "AREA", "C:\\FILES", ""}};
  bbs.tree.listings = {{"AREA", {{{"THERE.ZIP", "Present"}, true, ""}}, {}, {}}};
}

TEST(CommandLineE2e, HelpAnywhereAnswersAloneAndNamesTheStandIn) {
  const std::vector<std::vector<std::string>> cases = {
      {"--help"}, {"C:\\4DOS", "-h"}, {"/?"}, {"--bogus", "X", "Y", "--help"}, {"--dosbox-conf=/none", "/?"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.front());
    BbsRun bbs;
    AddOneFile(bbs);
    RunSettings settings;
    settings.args = args;
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(run.out.starts_with("zundral reports every file")) << run.out;
    EXPECT_NE(run.out.find("  --drives "), std::string::npos);
    EXPECT_NE(run.out.find("zundral --dosbox-conf ~/.dosbox/dosbox.conf /usr/libexec/zundral"), std::string::npos);
    const std::string stand_in_line = "  " + BuiltShellDirectory();
    EXPECT_NE(run.out.find("The 4DOS stand-in that came with zundral is in:\n" + stand_in_line + "\n"),
              std::string::npos);
    // Every line of the text keeps to 79 columns; the path is as long as it is.
    for (const std::string& line : PlainLines(run.out)) {
      if (line != stand_in_line) {
        EXPECT_LE(line.size(), 79u) << line;
      }
    }
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(bbs.Log(), "");
  }
}

// A program installed under a directory with a UTF-8 name: the help names
// the stand-in's host path as UTF-8, not read as code page 437.
TEST(CommandLineE2e, HelpShowsAUtf8InstallPathAsItIs) {
  TempDirectory root;
  const fs::path bin = root.path() / "t\xc3\xa9mp" / "bin";
  fs::create_directories(bin / "4dos");
  fs::copy_file(ZUNDRAL_PROGRAM, bin / "zundral");
  root.Write("t\xc3\xa9mp/bin/4dos/4DOS.COM", "#!/bin/sh\n", 0755);
  ChildOptions options;
  options.program = (bin / "zundral").string();
  options.args = {"--help"};
  options.env = BaseEnvironment();
  const ChildResult run = RunChild(options);
  EXPECT_EQ(run.exit_code, 0);
  const std::string shown = fs::canonical(bin / "4dos").string();
  ASSERT_NE(shown.find("/t\xc3\xa9mp/bin/4dos"), std::string::npos);
  EXPECT_NE(run.out.find("The 4DOS stand-in that came with zundral is in:\n  " + shown + "\n"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "");
}

// Options before or after the shell directory, and "--" before a shell
// directory that looks like an option.
TEST(CommandLineE2e, OptionsAnywhereAndDoubleDash) {
  const std::vector<std::vector<std::string>> cases = {
      {"--no-clear", kShellDir},
      {kShellDir, "--no-clear"},
      {"--", kShellDir},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.front() + " " + args.back());
    BbsRun bbs;
    AddOneFile(bbs);
    RunSettings settings;
    settings.args = args;
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(bbs.Log(), LogOf({Describe("C:\\FILES\\THERE.ZIP", "Present")}));
  }
  // After "--" a leading dash is part of the directory's name.
  BbsRun bbs;
  bbs.tree.shell = tools::ShellFiles{"C:\\-SHELL", fs::path(ZUNDRAL_RECORDING_SHELL)};
  AddOneFile(bbs);
  RunSettings settings;
  settings.args = {"--", "C:\\-SHELL"};
  const ChildResult run = bbs.Run(settings);
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(bbs.Log(), LogOf({Describe("C:\\FILES\\THERE.ZIP", "Present", "C:\\-SHELL")}));
}

struct FaultCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> out;  // the whole report, banner excepted
  std::string err;
};

// Command-line faults: standard error names the fault (and the nearest
// option to an unknown one) and points to --help; the report stays empty
// and nothing else happens.
TEST(CommandLineE2e, CommandLineFaultsGoToStandardErrorAndEndWithExitCode1) {
  const std::string more = "Try 'zundral --help' for more.\n";
  const std::vector<FaultCase> cases = {
      {"a second argument", {kShellDir, "C:\\X"}, {}, "zundral: unexpected argument 'C:\\X'\n" + more},
      {"an unknown option after the directory",
       {kShellDir, "--bogus"},
       {},
       "zundral: unknown option '--bogus'\n" + more},
      {"a misspelt option",
       {"--chek", kShellDir},
       {},
       "zundral: unknown option '--chek'; did you mean '--check'?\n" + more},
      {"the start of an option",
       {"--missing", kShellDir},
       {},
       "zundral: unknown option '--missing'; did you mean '--missing-only'?\n" + more},
      {"a missing value", {kShellDir, "--dosbox-dir"}, {}, "zundral: --dosbox-dir needs a directory\n" + more},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    BbsRun bbs;
    AddOneFile(bbs);
    RunSettings settings;
    settings.args = c.args;
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(PlainLines(run.out), c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(bbs.Log(), "");
  }
}

// One usage: with no argument at all the DOS program's own (the run it
// could have had), with options but no shell directory zundral's.
TEST(CommandLineE2e, NoArgumentShowsTheUsageAndPointsToHelp) {
  BbsRun bbs;
  RunSettings settings;
  settings.args = {};
  const ChildResult run = bbs.Run(settings);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(
      AfterBanner(PlainLines(run.out)),
      Join({kUsage,
            {"Try 'zundral --help' for more; the stand-in that came with zundral is in " + BuiltShellDirectory()}}));
  EXPECT_EQ(run.err, "zundral: no shell directory given\n");

  settings.args = {"--check"};
  const ChildResult with_option = bbs.Run(settings);
  EXPECT_EQ(with_option.exit_code, 1);
  EXPECT_EQ(AfterBanner(PlainLines(with_option.out)),
            (std::vector<std::string>{"Usage: zundral [OPTION]... SHELL_DIRECTORY",
                                      "Example: zundral " + BuiltShellDirectory(), "Try 'zundral --help' for more."}));
}

TEST(CommandLineE2e, DrivesListsTheMappingItsSourceAndItsProblems) {
  BbsRun bbs;
  const tools::TreeLocations& where = bbs.LayOut();
  fs::remove(where.main_dir / "STATUS.DAT");  // no BBS is needed
  const fs::path file = bbs.scratch() / "file";
  std::ofstream(file) << "x";
  const fs::path loop = bbs.scratch() / "loop";
  fs::create_directory_symlink("loop", loop);
  RunSettings settings;
  settings.args = {"--drives"};
  settings.env = {"ZUNDRAL_DRIVE_C=" + bbs.drive_c().string(), "ZUNDRAL_DRIVE_D=/no/such/dir",
                  "ZUNDRAL_DRIVE_E=relative/dir", "ZUNDRAL_DRIVE_F=" + file.string(),
                  "ZUNDRAL_DRIVE_G=" + loop.string()};
  const ChildResult run = bbs.Run(settings);
  EXPECT_EQ(run.exit_code, 2);  // drives with problems
  EXPECT_EQ(PlainLines(run.out),
            (std::vector<std::string>{
                "C: " + bbs.drive_c().string(),
                "   from ZUNDRAL_DRIVE_C=" + bbs.drive_c().string(),
                "D: /no/such/dir",
                "   from ZUNDRAL_DRIVE_D=/no/such/dir",
                "   problem: ZUNDRAL_DRIVE_D=/no/such/dir does not exist; drive D: is taken as not mapped",
                "E: relative/dir",
                "   from ZUNDRAL_DRIVE_E=relative/dir",
                "   problem: ZUNDRAL_DRIVE_E=relative/dir is not an absolute path; drive E: is taken as not mapped",
                "F: " + file.string(),
                "   from ZUNDRAL_DRIVE_F=" + file.string(),
                "   problem: ZUNDRAL_DRIVE_F=" + file.string() + " is not a directory; drive F: is taken as not mapped",
                "G: " + loop.string(),
                "   from ZUNDRAL_DRIVE_G=" + loop.string(),
                "   problem: ZUNDRAL_DRIVE_G=" + loop.string() +
                    " is a loop of symbolic links; drive G: is taken as not mapped",
            }));
  EXPECT_EQ(run.err, "");

  // A DOSBox configuration's mounts, beside the variable that wins over it;
  // the path quoted, since the temporary directory may hold a blank.
  const fs::path config = bbs.scratch() / "dosbox.conf";
  std::ofstream(config) << "[autoexec]\nmount c /nowhere\nmount g \"" << bbs.scratch().string()
                        << "\"\nimgmount h /cd.iso\n";
  settings.args = {"--drives", "--dosbox-conf", config.string()};
  settings.env = {"ZUNDRAL_DRIVE_C=" + bbs.drive_c().string()};
  const ChildResult dosbox = bbs.Run(settings);
  EXPECT_EQ(dosbox.exit_code, 0);
  const std::vector<std::string> lines = PlainLines(dosbox.out);
  ASSERT_EQ(lines.size(), 4u) << dosbox.out;
  EXPECT_EQ(lines[0], "C: " + bbs.drive_c().string());
  EXPECT_EQ(lines[2], "G: " + bbs.scratch().string());
  EXPECT_TRUE(lines[3].starts_with("   from ")) << lines[3];
  EXPECT_NE(dosbox.err.find("imgmount"), std::string::npos) << dosbox.err;

  // A value with a blank at its end (a `set` line's): kept on POSIX, as a
  // name may end in one, but named as the drive's problem, and by the run.
  settings.env = {"ZUNDRAL_DRIVE_C=" + bbs.drive_c().string() + " "};
  settings.args = {"--drives"};
  const ChildResult blank = bbs.Run(settings);
  EXPECT_EQ(blank.exit_code, 2);
  const std::string blank_note =
      "ZUNDRAL_DRIVE_C ends in a blank, kept as part of the name: '" + bbs.drive_c().string() + " '";
  EXPECT_EQ(PlainLines(blank.out), (std::vector<std::string>{
                                       "C: " + bbs.drive_c().string() + " ",
                                       "   from ZUNDRAL_DRIVE_C=" + bbs.drive_c().string() + " ",
                                       "   problem: " + blank_note,
                                       "   problem: ZUNDRAL_DRIVE_C=" + bbs.drive_c().string() +
                                           "  does not exist; drive C: is taken as not mapped",
                                   }));
  EXPECT_EQ(blank.err, "zundral: " + blank_note + "\n");
  settings.args = {"-C", where.main_dir.string(), BuiltShellDirectory()};
  const ChildResult blank_run = bbs.Run(settings);
  EXPECT_EQ(blank_run.exit_code, 1);
  EXPECT_TRUE(blank_run.err.starts_with("zundral: " + blank_note + "\n")) << blank_run.err;

  settings.env = {"ZUNDRAL_DRIVE_C="};
  settings.args = {"--drives"};
  const ChildResult none = bbs.Run(settings);
  EXPECT_EQ(none.exit_code, 0);
  EXPECT_TRUE(none.out.starts_with("No drive is mapped")) << none.out;
}

// In a board's main directory --drives reads STATUS.DAT and UPLOADS.DAT and
// names the drives the board's paths use, with what uses each; it fails
// when one of them cannot be used, or when the board's files cannot be
// read, and not for a drive the board does not use.
TEST(CommandLineE2e, DrivesInABoardDirectoryNamesTheDrivesTheBoardUses) {
  BbsRun bbs;
  bbs.tree.areas = {{"One", "ONE", "C:\\FILES", ""},
                    {"Two", "TWO", "c:\\files\\more", ""},
                    {"Games", "GAMES", "D:\\GAMES", ""},
                    {"Disc", "DISC", "E:\\CD", "", 0x04},  // its listing kept with its files
                    {"Here", "HERE", "\\FILES", ""}};
  const tools::TreeLocations& where = bbs.LayOut();
  const std::string c = bbs.drive_c().string();
  const std::string unmapped = " is not mapped; set ZUNDRAL_DRIVE_";
  const std::string unmapped_end = " to its directory or name the board's DOSBox configuration with --dosbox-conf";
  RunSettings settings;
  settings.args = {"--drives"};
  const ChildResult run = bbs.Run(settings);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(PlainLines(run.out), (std::vector<std::string>{
                                     "The board in this directory: data files in C:\\BBS\\GFILES\\, 5 areas",
                                     "Drives the board uses:",
                                     "C: " + c,
                                     "   from ZUNDRAL_DRIVE_C=" + c,
                                     "   used by the data files, 2 areas",
                                     "D: not mapped",
                                     "   used by 1 area",
                                     "   problem: drive D:" + unmapped + "D" + unmapped_end,
                                     "E: not mapped",
                                     "   used by 1 area (1 keeps its listing there)",
                                     "   problem: drive E:" + unmapped + "E" + unmapped_end,
                                     "Paths without a drive letter, on the current drive: 1 area",
                                 }));
  EXPECT_EQ(run.err, "");

  // The drive and the area a run would leave out are shown so, and their
  // problems do not fail the answer.
  settings.args = {"--drives", "--exclude-drive", "e", "--exclude-area", "games"};
  const ChildResult left_out = bbs.Run(settings);
  EXPECT_EQ(left_out.exit_code, 0) << left_out.out;
  const std::vector<std::string> left_out_lines = PlainLines(left_out.out);
  ASSERT_EQ(left_out_lines.size(), 14u) << left_out.out;
  EXPECT_EQ(std::vector<std::string>(left_out_lines.begin() + 5, left_out_lines.end() - 1),
            (std::vector<std::string>{
                "D: not mapped",
                "   used by 1 area, 1 left out",
                "   problem: drive D:" + unmapped + "D" + unmapped_end,
                "   left out: every area on it",
                "E: not mapped",
                "   used by 1 area (1 keeps its listing there), 1 left out",
                "   problem: drive E:" + unmapped + "E" + unmapped_end,
                "   left out: --exclude-drive E",
            }));
  settings.args = {"--drives"};

  // Mapped, D: by a path shown without its detour; a drive the board does
  // not use is listed after them, and its problem does not fail the answer.
  fs::create_directories(bbs.scratch() / "d");
  fs::create_directories(bbs.scratch() / "e");
  const std::string d_given = (bbs.scratch() / "e" / ".." / "d").string();
  const std::string e = (bbs.scratch() / "e").string();
  settings.env = {"ZUNDRAL_DRIVE_D=" + d_given, "ZUNDRAL_DRIVE_E=" + e, "ZUNDRAL_DRIVE_F=/no/such/dir"};
  const ChildResult mapped = bbs.Run(settings);
  EXPECT_EQ(mapped.exit_code, 0);
  EXPECT_EQ(PlainLines(mapped.out),
            (std::vector<std::string>{
                "The board in this directory: data files in C:\\BBS\\GFILES\\, 5 areas",
                "Drives the board uses:",
                "C: " + c,
                "   from ZUNDRAL_DRIVE_C=" + c,
                "   used by the data files, 2 areas",
                "D: " + (bbs.scratch() / "d").string(),
                "   from ZUNDRAL_DRIVE_D=" + d_given,
                "   used by 1 area",
                "E: " + e,
                "   from ZUNDRAL_DRIVE_E=" + e,
                "   used by 1 area (1 keeps its listing there)",
                "Paths without a drive letter, on the current drive: 1 area",
                "Drives the board does not use:",
                "F: /no/such/dir",
                "   from ZUNDRAL_DRIVE_F=/no/such/dir",
                "   problem: ZUNDRAL_DRIVE_F=/no/such/dir does not exist; drive F: is taken as not mapped",
            }));
  EXPECT_EQ(mapped.err, "");

  // The data files on a drive that nothing maps: UPLOADS.DAT cannot be
  // reached, and the answer says so.
  tools::WriteBytes(where.main_dir / "STATUS.DAT", tools::EncodeStatus("D:\\GFILES"));
  settings.env = {};
  const ChildResult no_list = bbs.Run(settings);
  EXPECT_EQ(no_list.exit_code, 2);
  EXPECT_EQ(PlainLines(no_list.out), (std::vector<std::string>{
                                         "The board in this directory: data files in D:\\GFILES\\",
                                         "Drives the board uses:",
                                         "D: not mapped",
                                         "   used by the data files",
                                         "   problem: drive D:" + unmapped + "D" + unmapped_end,
                                         "Drives the board does not use:",
                                         "C: " + c,
                                         "   from ZUNDRAL_DRIVE_C=" + c,
                                         "problem: Could not access D:\\GFILES\\UPLOADS.DAT",
                                     }));

  // On a mapped drive a missing UPLOADS.DAT is named by where it was looked
  // for.
  tools::WriteBytes(where.main_dir / "STATUS.DAT", tools::EncodeStatus("C:\\NOWHERE"));
  settings.env = {"ZUNDRAL_DRIVE_C=" + c};
  const ChildResult missing = bbs.Run(settings);
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(PlainLines(missing.out).back(),
            "problem: Could not access C:\\NOWHERE\\UPLOADS.DAT (looked for as " + c + "/NOWHERE/UPLOADS.DAT)");
}

// Hints on standard error, after the report's own lines.
TEST(CommandLineE2e, HintsSayWhatToDo) {
  {
    SCOPED_TRACE("no 4DOS.COM");
    BbsRun bbs;
    fs::remove(*bbs.LayOut().shell_dir / "4DOS.COM");
    const ChildResult run = bbs.Run();
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err,
              "zundral: 4DOS not present in path: C:\\4DOS\n"
              "zundral: no 4DOS.COM in C:\\4DOS; the stand-in that came with zundral is in " +
                  BuiltShellDirectory() + "\n");
  }
  {
    // Typed by the user: host text, its UTF-8 as it is in the report and on
    // standard error, not read as code page 437.
    SCOPED_TRACE("a shell directory named in UTF-8");
    BbsRun bbs;
    bbs.LayOut();
    RunSettings settings;
    settings.args = {"/srv/t\xC3\xA9mp"};
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("4DOS not present in path: /srv/t\xC3\xA9mp\n"), std::string::npos) << run.out;
    EXPECT_TRUE(
        run.err.starts_with("zundral: 4DOS not present in path: /srv/t\xC3\xA9mp\n"
                            "zundral: no 4DOS.COM and no 4DOS*.EXE in /srv/t\xC3\xA9mp"))
        << run.err;
  }
  {
    SCOPED_TRACE("a file as the shell directory");
    BbsRun bbs;
    bbs.LayOut();
    RunSettings settings;
    settings.args = {"C:\\4DOS\\4DOS.COM"};
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err,
              "zundral: 4DOS not present in path: C:\\4DOS\\4DOS.COM\n"
              "zundral: C:\\4DOS\\4DOS.COM is a file; give the directory that holds 4DOS.COM\n");
  }
  {
    SCOPED_TRACE("a DOSBox configuration without mounts beside the drive variables");
    BbsRun bbs;
    AddOneFile(bbs);
    const fs::path config = bbs.scratch() / "dosbox.conf";
    std::ofstream(config) << "[autoexec]\nimgmount c /c.img\n";
    RunSettings settings;
    settings.args = {"--dosbox-conf", config.string(), kShellDir};
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.err.find("mounts no directory in its [autoexec] section; the ZUNDRAL_DRIVE_<X> variables map"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(bbs.Log(), LogOf({Describe("C:\\FILES\\THERE.ZIP", "Present")}));

    settings.env = {"ZUNDRAL_DRIVE_C="};
    const ChildResult stopped = bbs.Run(settings);
    EXPECT_EQ(stopped.exit_code, 1);
    // The note that says why nothing is mounted comes before the stop.
    EXPECT_EQ(stopped.err, "zundral: " + config.string() +
                               ":2: imgmount skipped: drives on disk images are not mapped\n"
                               "zundral: DOSBox configuration " +
                               config.string() + " mounts no directory in its [autoexec] section\n");
  }
}

// A shell directory that the shell's command line cannot carry ends the run
// before any shell starts, instead of failing once per file.
TEST(CommandLineE2e, AShellDirectoryTheCommandLineCannotCarryStopsAtTheStart) {
  BbsRun bbs;
  AddOneFile(bbs);
  const fs::path odd = bbs.LayOut().main_dir / "odd " / "sh";
  fs::create_directories(odd);
  fs::copy_file(ZUNDRAL_RECORDING_SHELL, odd / "4DOS.COM");
  fs::copy_file(ZUNDRAL_RECORDING_SHELL, odd / "4DOS.EXE");
  // "odd /sh": a blank followed by "/". Relative to the directory the run
  // starts in, so that the message holds no byte of the temporary
  // directory's path.
  const std::string directory = "odd /sh";
  RunSettings settings;
  settings.args = {directory};
  const ChildResult run = bbs.Run(settings);
  EXPECT_EQ(run.exit_code, 1);
  const std::string reason =
      "4DOS cannot be given the shell directory " + directory + ": a blank followed by \"/\" ends its /L: switch";
  EXPECT_EQ(AfterBanner(PlainLines(run.out)), (std::vector<std::string>{reason, ""}));
  EXPECT_EQ(run.err, "zundral: " + reason + "\n");
  EXPECT_EQ(bbs.Log(), "");
}

// -C DIR runs as if started in DIR, as from cron; the relative paths of the
// line (the shell directory, --dosbox-conf) are taken from where the run
// was started. A DIR that cannot be made current stops the run before
// anything is read.
TEST(CommandLineE2e, DirectoryOptionRunsAsIfStartedThere) {
  BbsRun bbs;
  AddOneFile(bbs);
  bbs.LayOut();
  // A DOSBox configuration beside the start, not in the main directory.
  std::ofstream(bbs.scratch() / "board.conf") << "[autoexec]\nmount c \"" << bbs.drive_c().string() << "\"\n";
  const std::string shell = (bbs.scratch() / "c" / "4DOS").string();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-C", "c/BBS", "c/4DOS"},
        std::vector<std::string>{"c/4DOS\\", "--directory=c/BBS", "--dosbox-conf", "board.conf"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    RunSettings settings;
    settings.cwd = bbs.scratch();
    settings.args = args;
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(bbs.Log(), LogOf({Describe("C:\\FILES\\THERE.ZIP", "Present", shell)}));
    EXPECT_EQ(run.err, "");
  }

  // Without -C the same line finds no STATUS.DAT where it starts.
  RunSettings without;
  without.cwd = bbs.scratch();
  without.args = {"c/4DOS"};
  EXPECT_EQ(bbs.Run(without).exit_code, 1);

  std::ofstream(bbs.scratch() / "plain.txt") << "not a directory";
  const struct {
    std::string directory;
    std::string reason;
  } wrong[] = {{"nowhere", "No such file or directory"}, {"plain.txt", "Not a directory"}};
  for (const auto& c : wrong) {
    SCOPED_TRACE(c.directory);
    RunSettings settings;
    settings.cwd = bbs.scratch();
    settings.args = {"-C", c.directory, "c/4DOS"};
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zundral: cannot change to " + c.directory + ": " + c.reason + "\n");
    EXPECT_EQ(bbs.Log(), "");
  }
}

TEST(CommandLineE2e, NoClearKeepsTheScreen) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "--no-clear" : "default");
    BbsRun bbs;
    RunSettings settings;
    settings.stdout_is_terminal = true;
    if (keep) settings.args = {"--no-clear", kShellDir};
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.out.find("\x1b[2J") != std::string::npos, !keep) << run.out;
    EXPECT_NE(run.out.find("ZUNDRAL \x1b[97m4DOS File Description Generator"), std::string::npos);
  }
}

// Bytes of the BBS's files reach standard error as the report shows them:
// an escape sequence in GFILEPATH does not clear the terminal.
TEST(CommandLineE2e, ControlBytesOnStandardErrorAreShownAsGlyphs) {
  BbsRun bbs;
  bbs.tree.gfilepath = tools::CountedString("C:\\BBS\x1b[2J");
  bbs.tree.data_dir = "C:\\BBS\\GFILES";
  const ChildResult run = bbs.Run();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "zundral: Could not access C:\\BBS\xe2\x86\x90[2J\\UPLOADS.DAT\nzundral: looked for as " +
                         bbs.drive_c().string() + "/BBS\xe2\x86\x90[2J/UPLOADS.DAT\n");
  EXPECT_FALSE(HasControlBytes(run.err, "\n"));
}

// A stop whose report cannot be written either says both in one line (the
// JSON lines have no banner, so the stop is the first thing written).
TEST(CommandLineE2e, AStopWithAReportThatCannotBeWrittenIsOneLine) {
  BbsRun bbs;
  fs::remove(bbs.LayOut().main_dir / "STATUS.DAT");
  RunSettings settings;
  settings.args = {"--json", kShellDir};
  settings.stdout_file = "/dev/full";
  const ChildResult run = bbs.Run(settings);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err,
            "zundral: Could Not Find STATUS.DAT File...; cannot write the report: No space left on device\n"
            "zundral: no STATUS.DAT in " +
                (bbs.drive_c() / "BBS").string() + "\n");
}

// A report file that reaches the file size limit fails like a full disk:
// the process is not ended by SIGXFSZ, and standard error says why.
TEST(CommandLineE2e, AReportPastTheFileSizeLimitIsReportedAsLost) {
  for (const bool check : {false, true}) {
    SCOPED_TRACE(check ? "--check" : "describe");
    BbsRun bbs;
    AddOneFile(bbs);
    const fs::path report = bbs.scratch() / "report.txt";
    std::ofstream{report};
    RunSettings settings;
    if (check) settings.args = {"--check", kShellDir};
    settings.stdout_file = report;
    settings.file_size_limit = 200;
    const ChildResult run = bbs.Run(settings);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "zundral: cannot write the report: File too large\n");
    EXPECT_EQ(fs::file_size(report), 200u);
  }
}

}  // namespace
}  // namespace zundral::test
