/*
 * Lays BBS trees out in real temporary directories and reads the result back. Each layout test
 * fills a BbsTree by hand and passes it to LayOutTree, which creates directories and files through
 * the drive map and returns where the main, data and shell directories ended up. The tests then
 * compare record bytes, file names and sizes on disk, or expect an exception for a tree that
 * cannot be laid out.
 */
#include "tools/bbs_tree.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tool_test_support.h"

namespace zundral::tools {
namespace {

namespace fs = std::filesystem;
using test::CountedAt;
using test::Int16At;
using test::ReadFile;
using test::TempDirectory;

// An empty disk_name leaves the name on disk to be derived from the listed one without its blanks,
// so "A    .ZIP" is created as A.ZIP.
TreeEntry Entry(const std::string& name, bool present, const std::string& disk_name = "") {
  TreeEntry entry;
  entry.fields.filename = name;
  entry.fields.description = "about " + name;
  entry.present = present;
  entry.disk_name = disk_name;
  return entry;
}

TEST(MakeHostDirectoryTest, MapsDrivesAndReusesDirectoriesInAnyCase) {
  TempDirectory dir;
  const DriveMap drives{{'C', dir.path() / "c"}};
  const fs::path made = MakeHostDirectory(drives, "c:\\Files/Util\\");
  EXPECT_EQ(made, dir.path() / "c" / "Files" / "Util");
  EXPECT_TRUE(fs::is_directory(made));
  // The upper-case spelling must lead to the existing Files/Util. Creating FILES/UTIL beside it
  // would split one DOS directory into two on a case-sensitive host.
  EXPECT_EQ(MakeHostDirectory(drives, "C:\\FILES\\UTIL"), made);
  EXPECT_EQ(MakeHostDirectory(drives, "C:"), dir.path() / "c");
  // Refused in turn: a drive that is not mapped, a path with no drive letter, and ".." components,
  // which could climb out of the drive's host directory.
  EXPECT_THROW(MakeHostDirectory(drives, "D:\\X"), std::runtime_error);
  EXPECT_THROW(MakeHostDirectory(drives, "\\X"), std::runtime_error);
  EXPECT_THROW(MakeHostDirectory(drives, "C:\\X\\..\\..\\Y"), std::runtime_error);
}

TEST(LayOutTreeTest, WritesFilesWhereTheirDosPathsLead) {
  TempDirectory dir;
  BbsTree tree;
  tree.drives = {{'C', dir.path() / "c"}, {'D', dir.path() / "d"}};
  tree.main_dir = "C:\\BBS";
  tree.gfilepath = "C:\\BBS\\GFILES";
  // The first two areas name the same listing in different case, so its present files are expected
  // in both download directories. Drive Q is not mapped, which is accepted here because listing
  // EMPTY has no present file to create.
  tree.areas = {{"Shared 1", "LIST", "C:\\DL\\ONE", {}},
                {"Shared 2", "list", "D:\\TWO\\", {}},
                {"Unmapped", "EMPTY", "Q:\\NOWHERE\\", {}}};
  TreeListing list{
      "LIST", {Entry("A    .ZIP", true), Entry("GONE.ZIP", false), Entry("UP.ZIP", true, "up.zip")}, {}, {}};
  TreeListing empty{"EMPTY", {}, std::int16_t{-3}, {}};
  tree.listings = {list, empty};
  tree.extra_files = {"D:\\TWO\\EXTRA.TXT"};
  tree.status_cut_to = 5665;

  const TreeLocations where = LayOutTree(tree);
  EXPECT_EQ(where.main_dir, dir.path() / "c" / "BBS");
  // No data_dir is set in the tree, so the data files go to the gfilepath directory.
  EXPECT_EQ(where.data_dir, dir.path() / "c" / "BBS" / "GFILES");
  EXPECT_FALSE(where.shell_dir);

  const std::string status = ReadFile(where.main_dir / "STATUS.DAT");
  // One byte short of the full 5666-byte record, as status_cut_to asks.
  ASSERT_EQ(status.size(), 5665u);
  EXPECT_EQ(CountedAt(status, 0), "C:\\BBS\\GFILES");
  EXPECT_EQ(ReadFile(where.data_dir / "UPLOADS.DAT").size(), 3u * 237);
  const std::string listing = ReadFile(where.data_dir / "LIST.DIR");
  // A header record plus three entries: GONE.ZIP is still listed although no file is created for
  // it.
  ASSERT_EQ(listing.size(), 4u * 146);
  EXPECT_EQ(Int16At(listing, 79), 3);
  EXPECT_EQ(CountedAt(listing, 146), "A    .ZIP");
  const std::string empty_listing = ReadFile(where.data_dir / "EMPTY.DIR");
  ASSERT_EQ(empty_listing.size(), 146u);
  // The explicit count replaces the real one, which would be 0, and adds no records.
  EXPECT_EQ(Int16At(empty_listing, 79), -3);

  // Present files in the download directory of each area using the listing.
  for (const fs::path& download : {dir.path() / "c" / "DL" / "ONE", dir.path() / "d" / "TWO"}) {
    EXPECT_TRUE(fs::is_regular_file(download / "A.ZIP")) << download;
    EXPECT_TRUE(fs::is_regular_file(download / "up.zip")) << download;
    // The file exists only under its disk_name; this check relies on a case-sensitive file system.
    EXPECT_FALSE(fs::exists(download / "UP.ZIP")) << download;
    EXPECT_FALSE(fs::exists(download / "GONE.ZIP")) << download;
  }
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "d" / "TWO" / "EXTRA.TXT"));
}

TEST(LayOutTreeTest, PresentFilesNeedAMappedDownloadDirectory) {
  TempDirectory dir;
  BbsTree tree;
  tree.drives = {{'C', dir.path() / "c"}};
  tree.main_dir = "C:\\";
  tree.gfilepath = "C:\\";
  tree.areas = {{"Area", "L", "", {}}};
  tree.listings = {{"L", {Entry("A.ZIP", true)}, {}, {}}};
  EXPECT_THROW(LayOutTree(tree), std::runtime_error);

  // With the path now mapped, the entry name ".." is the only thing left to refuse.
  tree.areas[0].dlpath = "C:\\DL";
  tree.listings[0].entries = {Entry("..", true)};
  EXPECT_THROW(LayOutTree(tree), std::runtime_error);
}

TEST(LayOutTreeTest, InstallsTheShellProgramUnderBothNames) {
  TempDirectory dir;
  BbsTree tree;
  tree.drives = {{'C', dir.path() / "c"}};
  tree.main_dir = "C:\\BBS";
  tree.gfilepath = "C:\\BBS\\";
  tree.shell = ShellFiles{"C:\\4DOS", fs::path(ZUNDRAL_RECORDING_SHELL)};
  const TreeLocations where = LayOutTree(tree);
  ASSERT_EQ(where.shell_dir, dir.path() / "c" / "4DOS");

  // Runs both installed copies with their own name as argument. The shared log then proves that
  // each one is executable and is the recording program.
  const fs::path log = dir.path() / "log";
  for (const char* name : {"4DOS.COM", "4DOS.EXE"}) {
    const test::ChildResult result =
        test::RunProgram(*where.shell_dir / name, {name}, {"ZUNDRAL_SHELL_LOG=" + log.string()});
    EXPECT_EQ(result.exit_code, 0) << name;
  }
  EXPECT_EQ(ReadFile(log), "4DOS.COM\n4DOS.EXE\n");

  // With no program given, both names are still created, as empty files. The earlier tree is
  // removed first so that the sizes can only come from this second layout.
  tree.shell->program.reset();
  fs::remove_all(dir.path() / "c");
  LayOutTree(tree);
  EXPECT_EQ(fs::file_size(dir.path() / "c" / "4DOS" / "4DOS.COM"), 0u);
  EXPECT_EQ(fs::file_size(dir.path() / "c" / "4DOS" / "4DOS.EXE"), 0u);
}

}  // namespace
}  // namespace zundral::tools
