// The main program and the shell stand-in together on a BBS tree: every
// present file's description lands in its own directory's DESCRIPT.ION.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_directory.h"
#include "tools/bbs_tree.h"

namespace zundral {
namespace {

using test::ReadFile;
using test::TempDirectory;

TEST(MainProgramWithShell, EveryPresentFileIsDescribedInItsOwnDirectory) {
  TempDirectory root;
  TempDirectory scratch;
  // Exactly sixty characters; the first forty end in "the w", which is what LONG.ZIP keeps below.
  const std::string sixty = "A description of sixty characters: the walk cuts it to forty";
  tools::BbsTree tree;
  tree.drives = {{'C', root.path() / "c"}};
  tree.main_dir = "C:\\BBS";
  tree.gfilepath = "C:\\BBS\\GFILES\\";
  // The first two areas share the listing UTILS, so one list has to be written into two
  // directories. The CD path has no closing backslash and must work just the same.
  tree.areas = {{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", ""},
                {"Utilities on CD", "UTILS", "C:\\FILES\\CDROM", ""},
                {"Games", "GAMES", "C:\\GAMES\\", ""}};
  // The flag says whether the file is on disk, and a last string that is not empty gives its
  // spelling there.
  tree.listings = {
      {"UTILS",
       {{{"PAKIT.ZIP", "PakIt archiver"}, true, ""},
        {{"GONE.ZIP", "Removed from disk"}, false, ""},
        {{"LOW.ZIP", "Named in lower case on disk"}, true, "low.zip"},
        {{"QUOTE.ZIP", "The \"quick\" one"}, true, ""}},
       {},
       {}},
      {"GAMES", {{{"LONG.ZIP", sixty}, true, ""}, {{"CAFE.ZIP", "Caf\x82 \xb0\xb1\xb2"}, true, ""}}, {}, {}}};
  tools::TreeLocations where = tools::LayOutTree(tree);

  // Maps drive C to the tree's "c" directory, so C:\GAMES is found at c/GAMES.
  const std::vector<std::string> env = test::EnvironmentWith({{"ZUNDRAL_DRIVE_C", (root.path() / "c").string()}});
  const std::string shell_dir = std::filesystem::path(ZUNDRAL_SHELL_PROGRAM).parent_path().string();
  // GONE.ZIP is absent because it is not on disk, low.zip appears as spelled on disk, and the
  // quotes around "quick" are dropped.
  const std::string utils =
      "PAKIT.ZIP PakIt archiver\r\nlow.zip Named in lower case on disk\r\nQUOTE.ZIP The quick one\r\n";
  // The bytes above 0x7f must arrive unchanged, with no conversion to another character set.
  const std::string games = "LONG.ZIP " + sixty.substr(0, 40) + "\r\nCAFE.ZIP Caf\x82 \xb0\xb1\xb2\r\n";
  // A second run replaces every description and doubles none.
  for (int run = 1; run <= 2; ++run) {
    pid_t pid = test::StartProgram({ZUNDRAL_MAIN_PROGRAM, shell_dir}, env, scratch / "out", scratch / "err",
                                   where.main_dir.string());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(test::WaitForProgram(pid), 0) << ReadFile(scratch / "out") << ReadFile(scratch / "err");
    // Both runs are compared with the same text, so a line appended twice would fail the second.
    EXPECT_EQ(ReadFile((root.path() / "c/FILES/UTILS/descript.ion").string()), utils) << "run " << run;
    EXPECT_EQ(ReadFile((root.path() / "c/FILES/CDROM/descript.ion").string()), utils) << "run " << run;
    EXPECT_EQ(ReadFile((root.path() / "c/GAMES/descript.ion").string()), games) << "run " << run;
  }
}

// The run hands each start of the shell a hint of what it read; the files
// must end byte for byte as when every start reads them itself. The shell
// directory holds a script in 4DOS.COM's place that logs the hint it got
// and starts the stand-in with it or without it.
TEST(MainProgramWithShell, HintedStartsLeaveTheFilesAsUnhintedOnes) {
  const std::string lf_lines = "pakit.zip PakIt archiver\nOLD.ZIP Old text\nnote without name\n";
  const std::string marked = std::string("\xEF\xBB\xBF") + "KEPT.ZIP Kept one\r\n";
  auto run_with = [&](bool hinted, std::string& log) {
    TempDirectory root;
    TempDirectory shell;
    TempDirectory scratch;
    tools::BbsTree tree;
    tree.drives = {{'C', root.path() / "c"}};
    tree.main_dir = "C:\\BBS";
    tree.gfilepath = "C:\\BBS\\GFILES\\";
    tree.areas = {{"Utilities", "UTILS", "C:\\FILES\\UTILS\\", ""}, {"Marked", "MARKED", "C:\\MARKED\\", ""}};
    tree.listings = {{"UTILS",
                      {{{"PAKIT.ZIP", "PakIt archiver"}, true, "pakit.zip"},
                       {{"OLD.ZIP", "New text"}, true, ""},
                       {{"NEW1.ZIP", "First new"}, true, ""},
                       {{"NEW2.ZIP", "Second new"}, true, ""},
                       {{"NEW1.ZIP", "First new, listed again"}, true, ""},
                       {{"EMPTY.ZIP", ""}, true, ""},
                       {{"NEW3.ZIP", "Third new"}, true, ""}},
                      {},
                      {}},
                     {"MARKED", {{{"KEPT.ZIP", "Kept one"}, true, ""}, {{"CAFE.ZIP", "Caf\x82"}, true, ""}}, {}, {}}};
    tools::TreeLocations where = tools::LayOutTree(tree);
    test::WriteFile(root.path() / "c/FILES/UTILS/descript.ion", lf_lines);
    test::WriteFile(root.path() / "c/MARKED/DESCRIPT.ION", marked);
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"${ZUNDRAL_DESCRIPT_ION_HINT-}\" >> '" +
                               (scratch / "hints") + "'\n" + (hinted ? "" : "unset ZUNDRAL_DESCRIPT_ION_HINT\n") +
                               "exec '" + ZUNDRAL_SHELL_PROGRAM + "' \"$@\"\n";
    shell.Write("4DOS.COM", script, 0755);
    shell.Write("4DOS.EXE", "");
    const std::vector<std::string> env = test::EnvironmentWith({{"ZUNDRAL_DRIVE_C", (root.path() / "c").string()}});
    std::vector<std::string> files;
    // A first run, and a second with nothing new.
    for (int run = 1; run <= 2; ++run) {
      pid_t pid = test::StartProgram({ZUNDRAL_MAIN_PROGRAM, shell.path().string()}, env, scratch / "out",
                                     scratch / "err", where.main_dir.string());
      EXPECT_GT(pid, 0);
      EXPECT_EQ(test::WaitForProgram(pid), 0) << ReadFile(scratch / "out") << ReadFile(scratch / "err");
      files.push_back(ReadFile((root.path() / "c/FILES/UTILS/descript.ion").string()));
      files.push_back(ReadFile((root.path() / "c/MARKED/DESCRIPT.ION").string()));
    }
    log = ReadFile(scratch / "hints");
    return files;
  };
  std::string hints, unused;
  const std::vector<std::string> hinted = run_with(true, hints);
  const std::vector<std::string> unhinted = run_with(false, unused);
  EXPECT_EQ(hinted, unhinted);
  EXPECT_EQ(unhinted[2],
            "pakit.zip PakIt archiver\nOLD.ZIP New text\nnote without name\nNEW1.ZIP First new, listed "
            "again\nNEW2.ZIP Second new\nNEW3.ZIP Third new\n");
  // Hints were given: lines to append (code page 437 and UTF-8, LF and CR
  // LF) and lines up to date.
  EXPECT_NE(hints.find("H1 A4L "), std::string::npos) << hints;
  EXPECT_NE(hints.find("H1 A8C "), std::string::npos) << hints;
  EXPECT_NE(hints.find("H1 U "), std::string::npos) << hints;
}

}  // namespace
}  // namespace zundral
