#include "dos/dos_path.h"
#include "dos/drive_map.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/fake_host_file_system.h"
#include "tests/support/map_environment.h"

namespace zundral {
namespace {

using test::FakeHostFileSystem;
using test::MapEnvironment;

// Drive C: mapped to /srv/dos/c, D: not mapped; the current directory is the
// BBS main directory /home/sysop/bbs. A file just outside drive C's root
// catches a ".." that climbs above it.
class DosPathTest : public ::testing::Test {
 protected:
  DosPathTest() {
    fs.AddFile("/srv/dos/c/BBS/STATUS.DAT", "s");
    fs.AddFile("/srv/dos/c/4DOS.COM", "c");
    fs.AddFile("/srv/dos/STATUS.DAT", "outside drive C");
    fs.AddFile("/srv/dos/BBS/STATUS.DAT", "outside drive C");
    fs.AddFile("/home/sysop/bbs/4DOS/4DOS.COM", "c");
    fs.AddFile("/home/sysop/NOTES.TXT", "n");
    fs.AddFile("/4DOS.COM", "c");
    fs.SetCurrentDirectory("/home/sysop/bbs");
  }

  // The translated host path in normal form, or "error N".
  std::string HostOf(const std::string& dos_path) {
    Result<std::string, DosError> result = paths.Translate(dos_path);
    if (!result.ok()) return "error " + std::to_string(static_cast<int>(result.error()));
    return fs.Normalize(result.value());
  }
  // The error of a translation, or kNone when it succeeded.
  static DosError ErrorOf(const auto& result) { return result.ok() ? DosError::kNone : result.error(); }

  FakeHostFileSystem fs;
  MapEnvironment env{{{"ZUNDRAL_DRIVE_C", "/srv/dos/c"}}};
  std::vector<std::string> warnings;
  DosPathTranslator paths{fs, DriveMapFromVariables(env),
                          [this](const std::string& line) { warnings.push_back(line); }};
};

TEST_F(DosPathTest, TranslatesDosPathsToHostPaths) {
  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"C:\\BBS\\STATUS.DAT", "/srv/dos/c/BBS/STATUS.DAT"},
      {"C:/BBS/STATUS.DAT", "/srv/dos/c/BBS/STATUS.DAT"},
      {"c:\\bbs\\status.dat", "/srv/dos/c/BBS/STATUS.DAT"},
      {"C:BBS\\STATUS.DAT", "/srv/dos/c/BBS/STATUS.DAT"},  // drive-relative: from the drive's root
      {"C:\\4DOS.COM", "/srv/dos/c/4DOS.COM"},
      // ".." stops at the drive's root, as on DOS.
      {"C:\\..\\STATUS.DAT", "error 2"},
      {"C:\\..\\..\\BBS\\STATUS.DAT", "/srv/dos/c/BBS/STATUS.DAT"},
      {"C:\\BBS\\..\\..\\4DOS.COM", "/srv/dos/c/4DOS.COM"},
      {"C:..\\BBS\\STATUS.DAT", "/srv/dos/c/BBS/STATUS.DAT"},
      // Host paths: from the host root after a separator, else relative.
      {"\\4DOS.COM", "/4DOS.COM"},
      {"/4dos.com", "/4DOS.COM"},
      {"\\srv\\dos\\c\\bbs\\status.dat", "/srv/dos/c/BBS/STATUS.DAT"},
      {"4DOS\\4DOS.COM", "/home/sysop/bbs/4DOS/4DOS.COM"},
      {"4dos\\4dos.com", "/home/sysop/bbs/4DOS/4DOS.COM"},
      {"..\\notes.txt", "/home/sysop/NOTES.TXT"},
      // Missing last component: file not found; missing directory: path
      // not found.
      {"C:\\BBS\\UPLOADS.DAT", "error 2"},
      {"C:\\NOBBS\\STATUS.DAT", "error 3"},
      {"4DOS\\4DOS.EXE", "error 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(HostOf(c.dos), c.host) << c.dos;
  EXPECT_TRUE(warnings.empty());
}

// As on DOS, and as ENOTDIR maps: a file on the way is a missing path.
TEST_F(DosPathTest, AFileIsNoDirectoryOnTheWay) {
  EXPECT_EQ(HostOf("C:\\BBS\\STATUS.DAT\\X"), "error 3");
  EXPECT_EQ(HostOf("C:\\4DOS.COM\\STATUS.DAT"), "error 3");
}

// A directory whose listing fails for another reason than its absence
// cannot be searched: a name not found in it, or below it, is not known to
// be missing. Locate names the directory and the reason; the translator
// says it once per directory. A file or a dangling link on the way is a
// missing path, as before.
TEST_F(DosPathTest, ADirectoryThatCannotBeSearchedIsNamedWithItsReason) {
  fs.AddFile("/srv/dos/c/LOCKED/FOUND.ZIP");
  fs.FailListing("/srv/dos/c/LOCKED", EACCES);
  fs.AddDirectory("/srv/dos/c/BAD");
  fs.FailListing("/srv/dos/c/BAD", EIO);
  fs.AddOther("/srv/dos/c/LOOP");  // a link to itself: its listing fails with ELOOP
  fs.FailListing("/srv/dos/c/LOOP", ELOOP);
  fs.AddOther("/srv/dos/c/DANGLING");
  fs.AddFile("/srv/dos/c/GONE/X");
  fs.FailListing("/srv/dos/c/GONE", ENOENT);  // removed meanwhile
  const struct {
    const char* dos;
    DosError error;
    const char* directory;  // "" for none
    Errno reason;
  } cases[] = {
      {"C:\\LOCKED\\GONE.ZIP", DosError::kFileNotFound, "/srv/dos/c/LOCKED", Errno{EACCES}},
      {"C:\\LOCKED\\SUB\\A.ZIP", DosError::kPathNotFound, "/srv/dos/c/LOCKED", Errno{EACCES}},
      {"C:\\BAD\\A.ZIP", DosError::kFileNotFound, "/srv/dos/c/BAD", Errno{EIO}},
      {"C:\\LOOP\\A.ZIP", DosError::kPathNotFound, "/srv/dos/c/LOOP", Errno{ELOOP}},
      {"C:\\LOOP\\SUB\\A.ZIP", DosError::kPathNotFound, "/srv/dos/c/LOOP", Errno{ELOOP}},
      {"C:\\DANGLING\\A.ZIP", DosError::kPathNotFound, "", {}},
      {"C:\\BBS\\STATUS.DAT\\A.ZIP", DosError::kPathNotFound, "", {}},
      {"C:\\GONE\\Y", DosError::kFileNotFound, "", {}},
      {"C:\\BBS\\NONE.DAT", DosError::kFileNotFound, "", {}},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      const Result<std::string, TranslationFailure> located = paths.Locate(c.dos);
      ASSERT_FALSE(located.ok()) << c.dos;
      EXPECT_EQ(located.error().error, c.error) << c.dos;
      EXPECT_EQ(ErrorOf(paths.Translate(c.dos)), c.error) << c.dos;
      const std::optional<UnsearchableDirectory>& unsearchable = located.error().unsearchable;
      EXPECT_EQ(unsearchable ? unsearchable->host_path : "", c.directory) << c.dos;
      if (unsearchable) {
        EXPECT_EQ(unsearchable->reason, c.reason) << c.dos;
      }
    }
  }
  // What its exact name finds is found all the same.
  EXPECT_EQ(HostOf("C:\\LOCKED\\FOUND.ZIP"), "/srv/dos/c/LOCKED/FOUND.ZIP");
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "zundral: cannot search directory /srv/dos/c/LOCKED: Permission denied",
                          "zundral: cannot search directory /srv/dos/c/BAD: Input/output error",
                          "zundral: cannot search directory /srv/dos/c/LOOP: Too many levels of symbolic links",
                      }));
}

// A name with code page 437 letters (0x82 "é") is found under its bytes
// (as DOSBox 0.74 names files on Linux) or, failing those, under the
// letters' UTF-8 (as DOSBox Staging does).
TEST_F(DosPathTest, ACodePage437NameIsFoundUnderItsBytesOrItsUtf8) {
  fs.AddFile("/srv/dos/c/FILES/CAF\x82.ZIP", "bytes");
  fs.AddFile("/srv/dos/c/FILES/CAF\xC3\xA9.ZIP", "utf-8");
  fs.AddFile("/srv/dos/c/FILES/NA\xC3\xAFVE.ZIP", "utf-8");
  fs.AddFile("/srv/dos/c/CAF\xC3\xA9S/X.ZIP", "utf-8");
  EXPECT_EQ(HostOf("C:\\FILES\\CAF\x82.ZIP"), "/srv/dos/c/FILES/CAF\x82.ZIP");
  EXPECT_EQ(HostOf("C:\\FILES\\NA\x8BVE.ZIP"), "/srv/dos/c/FILES/NA\xC3\xAFVE.ZIP");
  EXPECT_EQ(HostOf("c:\\files\\na\x8bve.zip"), "/srv/dos/c/FILES/NA\xC3\xAFVE.ZIP");
  EXPECT_EQ(HostOf("C:\\CAF\x82S\\X.ZIP"), "/srv/dos/c/CAF\xC3\xA9S/X.ZIP");
  EXPECT_EQ(HostOf("C:\\FILES\\CAF\x8A.ZIP"), "error 2");
}

TEST_F(DosPathTest, UnmappedDriveHasNoFilesAndIsReportedOncePerDrive) {
  // Even a path whose host spelling exists fails under an unmapped drive.
  fs.AddFile("/D/BBS/STATUS.DAT", "x");
  fs.AddFile("/srv/dos/d/BBS/STATUS.DAT", "x");

  EXPECT_EQ(ErrorOf(paths.Translate("D:\\BBS\\STATUS.DAT")), DosError::kInvalidDrive);
  EXPECT_EQ(ErrorOf(paths.Translate("d:\\BBS")), DosError::kInvalidDrive);
  EXPECT_EQ(ErrorOf(paths.TranslateDirectory("D:\\BBS\\*.DIR")), DosError::kInvalidDrive);
  EXPECT_EQ(ErrorOf(paths.Translate("F:STATUS.DAT")), DosError::kInvalidDrive);
  EXPECT_EQ(ErrorOf(paths.Translate("D:\\")), DosError::kInvalidDrive);

  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "zundral: drive D: is not mapped; set ZUNDRAL_DRIVE_D to its directory "
                          "or name the board's DOSBox configuration with --dosbox-conf",
                          "zundral: drive F: is not mapped; set ZUNDRAL_DRIVE_F to its directory "
                          "or name the board's DOSBox configuration with --dosbox-conf",
                      }));
}

// The walk tells a file on a drive without files from a missing one by the
// drive, and the hint names what would map it.
TEST_F(DosPathTest, ADriveWithoutFilesIsNamedAndItsHintNamesTheConfigurationThatLacksIt) {
  env.Set("ZUNDRAL_DRIVE_E", "/srv/dos/ee");  // does not exist
  DosPathTranslator translator(
      fs, DriveMapFromVariables(env), [this](const std::string& line) { warnings.push_back(line); },
      HostPathStyle::kPosix, "/srv/dos/dosbox.conf");

  EXPECT_EQ(translator.DriveWithoutFiles("C:\\BBS\\NONE.ZIP"), std::nullopt);
  EXPECT_EQ(translator.DriveWithoutFiles("\\FILES\\A.ZIP"), std::nullopt);
  EXPECT_EQ(translator.DriveWithoutFiles("FILES\\A.ZIP"), std::nullopt);
  EXPECT_EQ(translator.DriveWithoutFiles(""), std::nullopt);
  EXPECT_EQ(translator.DriveWithoutFiles("d:\\FILES\\A.ZIP"), 'D');
  EXPECT_EQ(translator.DriveWithoutFiles("D:A.ZIP"), 'D');
  EXPECT_EQ(ErrorOf(translator.Translate("D:\\FILES\\A.ZIP")), DosError::kInvalidDrive);
  EXPECT_EQ(translator.DriveWithoutFiles("E:\\A.ZIP"), 'E');
  EXPECT_EQ(ErrorOf(translator.Translate("E:\\A.ZIP")), DosError::kInvalidDrive);

  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "zundral: drive D: is not mapped: the DOSBox configuration /srv/dos/dosbox.conf does not "
                          "mount D:; set ZUNDRAL_DRIVE_D to its directory",
                          "zundral: ZUNDRAL_DRIVE_E=/srv/dos/ee does not exist; drive E: is taken as not mapped",
                      }));
}

TEST_F(DosPathTest, ExactNameWinsThenUpperThenLowerCaseElseFirstInByteOrder) {
  // Added out of byte order so that listing order cannot decide.
  fs.AddFile("/srv/dos/c/AREA/status.dat", "lower");
  fs.AddFile("/srv/dos/c/AREA/Status.dat", "mixed");
  fs.AddFile("/srv/dos/c/AREA/STATUS.DAT", "upper");
  fs.AddDirectory("/srv/dos/c/files");
  fs.AddDirectory("/srv/dos/c/Files");
  fs.AddFile("/srv/dos/c/Files/GAME.ZIP", "g");
  fs.AddFile("/srv/dos/c/dOCS/READ.ME", "r");
  fs.AddFile("/srv/dos/c/Docs/READ.ME", "r");

  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"C:\\AREA\\STATUS.DAT", "/srv/dos/c/AREA/STATUS.DAT"},
      {"C:\\AREA\\Status.dat", "/srv/dos/c/AREA/Status.dat"},
      {"C:\\AREA\\status.dat", "/srv/dos/c/AREA/status.dat"},
      {"C:\\AREA\\sTATUS.DAT", "/srv/dos/c/AREA/STATUS.DAT"},
      {"C:\\area\\StAtUs.DaT", "/srv/dos/c/AREA/STATUS.DAT"},
      // The name in upper and in lower case is tried before the directory
      // is read: "files" is found before "Files" is looked for.
      {"C:\\FILES\\GAME.ZIP", "error 2"},
      {"C:\\files\\GAME.ZIP", "error 2"},
      // Neither: the first in byte order, "Docs" before "dOCS".
      {"C:\\DoCs\\READ.ME", "/srv/dos/c/Docs/READ.ME"},
  };
  for (const auto& c : cases) EXPECT_EQ(HostOf(c.dos), c.host) << c.dos;
}

// A relative path whose words are those of a drive's host directory names
// another directory: under the current one.
TEST_F(DosPathTest, RelativePathIsNotTakenForADrivePathThatSpellsAlike) {
  fs.AddFile("/home/sysop/bbs/srv/dos/c/BBS/STATUS.DAT", "relative");
  fs.AddFile("/home/sysop/bbs/srv/dos/c/BBS/ONLYHERE.DAT", "relative");
  EXPECT_EQ(HostOf("C:\\BBS\\STATUS.DAT"), "/srv/dos/c/BBS/STATUS.DAT");
  EXPECT_EQ(HostOf("srv\\dos\\c\\BBS\\STATUS.DAT"), "/home/sysop/bbs/srv/dos/c/BBS/STATUS.DAT");
  EXPECT_EQ(HostOf("srv\\dos\\c\\BBS\\ONLYHERE.DAT"), "/home/sysop/bbs/srv/dos/c/BBS/ONLYHERE.DAT");
  EXPECT_EQ(HostOf("C:\\BBS\\ONLYHERE.DAT"), "error 2");
}

TEST_F(DosPathTest, NamesLongerThan79CharactersAreNotCut) {
  const std::string deep = "C:\\BBS\\" + std::string(40, 'A') + "\\" + std::string(40, 'B') + "\\FILE.TXT";
  const std::string host = "/srv/dos/c/BBS/" + std::string(40, 'A') + "/" + std::string(40, 'B') + "/FILE.TXT";
  fs.AddFile(host, "x");
  ASSERT_GT(deep.size(), 79u);
  EXPECT_EQ(HostOf(deep), host);
}

TEST_F(DosPathTest, TranslateDirectoryKeepsTheLastComponentAsWritten) {
  fs.AddFile("/srv/dos/c/4DOS/4DOS.EXE", "e");
  Result<HostDirectoryPath, DosError> pattern = paths.TranslateDirectory("c:\\4dos\\4dos*.exe");
  ASSERT_TRUE(pattern.ok()) << static_cast<int>(pattern.error());
  EXPECT_EQ(fs.Normalize(pattern->directory), "/srv/dos/c/4DOS");
  EXPECT_EQ(pattern->last_component, "4dos*.exe");
  EXPECT_EQ(fs.Normalize(pattern->path), "/srv/dos/c/4DOS/4dos*.exe");

  Result<HostDirectoryPath, DosError> fresh = paths.TranslateDirectory("C:\\BBS\\NEW.DAT");
  ASSERT_TRUE(fresh.ok()) << static_cast<int>(fresh.error());
  EXPECT_EQ(fs.Normalize(fresh->directory), "/srv/dos/c/BBS");
  EXPECT_EQ(fresh->last_component, "NEW.DAT");

  EXPECT_EQ(ErrorOf(paths.TranslateDirectory("C:\\NOBBS\\NEW.DAT")), DosError::kPathNotFound);

  // A separator alone is the host root, the current drive's root directory.
  Result<HostDirectoryPath, DosError> root = paths.TranslateDirectory("\\");
  ASSERT_TRUE(root.ok()) << static_cast<int>(root.error());
  EXPECT_EQ(fs.Normalize(root->directory), "/");
}

TEST_F(DosPathTest, ADirectoryIsListedOnceForManyLookUps) {
  for (int i = 0; i < 20; ++i) fs.AddFile("/srv/dos/c/FILES/FILE" + std::to_string(i) + ".ZIP", "z");
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 25; ++i) {
      const std::string name = "file" + std::to_string(i) + ".zip";
      EXPECT_EQ(ErrorOf(paths.Translate("C:\\files\\" + name)), i < 20 ? DosError::kNone : DosError::kFileNotFound)
          << name;
    }
  }
  // The upper-case names are found without a listing; the names that are
  // in no case there need the directory's listing, read once.
  EXPECT_EQ(fs.ListCalls("/srv/dos/c/FILES"), 1);
  EXPECT_EQ(fs.ListCalls("/srv/dos/c"), 0);
}

// A path without a drive lies on the drive whose directory holds the
// current directory (the deepest of them); "/" still begins a host path.
TEST_F(DosPathTest, PathsWithoutADriveLieOnTheCurrentDrive) {
  env.Set("ZUNDRAL_DRIVE_E", "/srv/dos/c/BBS");  // a drive inside drive C
  fs.AddFile("/srv/dos/c/FILES/A.ZIP", "a");
  fs.AddFile("/srv/dos/c/BBS/GFILES/UPLOADS.DAT", "u");
  fs.AddFile("/etc/passwd", "p");
  const struct {
    const char* current_directory;
    const char* dos;
    const char* host;
  } cases[] = {
      {"/srv/dos/c/FILES", "A.ZIP", "/srv/dos/c/FILES/A.ZIP"},
      {"/srv/dos/c/FILES", "\\4DOS.COM", "/srv/dos/c/4DOS.COM"},
      {"/srv/dos/c/FILES", "\\", "error 2"},
      {"/srv/dos/c/FILES", "", "error 2"},
      {"/srv/dos/c/FILES", "..\\..\\..\\..\\etc\\passwd", "error 3"},
      {"/srv/dos/c/FILES", "..\\..\\..\\4DOS.COM", "/srv/dos/c/4DOS.COM"},
      {"/srv/dos/c/FILES", "/etc/passwd", "/etc/passwd"},
      // The deepest drive wins: inside E: (/srv/dos/c/BBS), "\\" is E:'s root.
      {"/srv/dos/c/BBS/GFILES", "\\STATUS.DAT", "/srv/dos/c/BBS/STATUS.DAT"},
      {"/srv/dos/c/BBS/GFILES", "..\\..\\4DOS.COM", "error 2"},
      {"/srv/dos/c/BBS/GFILES", "UPLOADS.DAT", "/srv/dos/c/BBS/GFILES/UPLOADS.DAT"},
      // Outside every drive, a path without a drive is a host path.
      {"/home/sysop/bbs", "\\4DOS.COM", "/4DOS.COM"},
      {"/home/sysop/bbs", "..\\NOTES.TXT", "/home/sysop/NOTES.TXT"},
  };
  for (const auto& c : cases) {
    fs.SetCurrentDirectory(c.current_directory);
    DosPathTranslator fresh(fs, DriveMapFromVariables(env), nullptr);
    Result<std::string, DosError> result = fresh.Translate(c.dos);
    const std::string host =
        result.ok() ? fs.Normalize(result.value()) : "error " + std::to_string(static_cast<int>(result.error()));
    EXPECT_EQ(host, c.host) << c.current_directory << " " << c.dos;
  }
}

// A drive variable that names no absolute directory leaves the drive
// without files, and says so once, with its value.
TEST_F(DosPathTest, DriveVariablesThatNameNoDirectoryAreReportedOnce) {
  fs.AddFile("/srv/file", "f");
  // Symbolic links: one to itself, one to nothing.
  fs.AddOther("/srv/loop");
  fs.FailListing("/srv/loop", ELOOP);
  fs.AddOther("/srv/dangling");
  fs.FailListing("/srv/dangling", ENOENT);
  const struct {
    const char* value;
    const char* warning;
  } cases[] = {
      {"srv/dos/c", "zundral: ZUNDRAL_DRIVE_D=srv/dos/c is not an absolute path; drive D: is taken as not mapped"},
      {"/srv/dos/cc", "zundral: ZUNDRAL_DRIVE_D=/srv/dos/cc does not exist; drive D: is taken as not mapped"},
      {"/srv/file", "zundral: ZUNDRAL_DRIVE_D=/srv/file is not a directory; drive D: is taken as not mapped"},
      {"/srv/loop", "zundral: ZUNDRAL_DRIVE_D=/srv/loop is a loop of symbolic links; drive D: is taken as not mapped"},
      {"/srv/dangling",
       "zundral: ZUNDRAL_DRIVE_D=/srv/dangling is a symbolic link to nothing; drive D: is taken as not mapped"},
  };
  for (const auto& c : cases) {
    env.Set("ZUNDRAL_DRIVE_D", c.value);
    std::vector<std::string> lines;
    DosPathTranslator fresh(fs, DriveMapFromVariables(env), [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(ErrorOf(fresh.Translate("D:\\BBS\\STATUS.DAT")), DosError::kInvalidDrive) << c.value;
    EXPECT_EQ(ErrorOf(fresh.Translate("d:\\X")), DosError::kInvalidDrive) << c.value;
    EXPECT_EQ(lines, std::vector<std::string>{c.warning});
  }
}

// On DOS a final dot with nothing after it is no part of a name.
TEST_F(DosPathTest, AFinalDotIsNoPartOfAName) {
  fs.AddFile("/srv/dos/c/FILES/FILE", "a");
  fs.AddFile("/srv/dos/c/FILES/NODOT.", "b");
  fs.AddFile("/srv/dos/c/FILES/TWO.DOTS.", "c");
  EXPECT_EQ(HostOf("C:\\FILES\\FILE."), "/srv/dos/c/FILES/FILE");
  EXPECT_EQ(HostOf("C:\\FILES\\file."), "/srv/dos/c/FILES/FILE");
  EXPECT_EQ(HostOf("C:\\FILES\\NODOT"), "/srv/dos/c/FILES/NODOT.");
  EXPECT_EQ(HostOf("C:\\FILES.\\NODOT."), "/srv/dos/c/FILES/NODOT.");
  EXPECT_EQ(HostOf("C:\\FILES\\TWO.DOTS"), "/srv/dos/c/FILES/TWO.DOTS.");
  EXPECT_EQ(HostOf("C:\\FILES\\FIL"), "error 2");
  EXPECT_EQ(HostOf("C:\\FILES\\FILE.."), "error 2");
}

TEST_F(DosPathTest, ANameLongerThanTheHostTakesIsNamedSo) {
  EXPECT_EQ(HostOf("C:\\" + std::string(256, 'N')), "error 206");
  EXPECT_EQ(HostOf("C:\\" + std::string(256, 'D') + "\\X"), "error 206");
  EXPECT_EQ(HostOf("C:\\" + std::string(255, 'N')), "error 2");
  EXPECT_EQ(DosErrorFromErrno(Errno{ENAMETOOLONG}), DosError::kNameTooLong);
}

TEST(DosErrorFromErrnoTest, MapsTheCommonErrors) {
  EXPECT_EQ(DosErrorFromErrno(Errno{ENOENT}), DosError::kFileNotFound);
  EXPECT_EQ(DosErrorFromErrno(Errno{ENOTDIR}), DosError::kPathNotFound);
  EXPECT_EQ(DosErrorFromErrno(Errno{EMFILE}), DosError::kTooManyOpenFiles);
  EXPECT_EQ(DosErrorFromErrno(Errno{EACCES}), DosError::kAccessDenied);
}

}  // namespace
}  // namespace zundral
