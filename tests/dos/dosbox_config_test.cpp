#include "dos/dosbox_config.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dos/dos_path.h"
#include "dos/drive_map.h"
#include "tests/support/map_environment.h"
#include "tests/support/fake_host_file_system.h"

namespace zundral {
namespace {

using test::FakeHostFileSystem;
using test::MapEnvironment;

const DosboxPathBases kBases{"/home/sysop", "/etc/dosbox"};
const std::string kFile = "/etc/dosbox/dosbox.conf";
const std::string kRelativeNote =
    "relative mount directories are taken from /etc/dosbox, the configuration's directory; set --dosbox-dir or "
    "ZUNDRAL_DOSBOX_DIR to DOSBox's working directory if DOSBox is started elsewhere";

// The host directory of each mapped drive.
using Directories = std::map<char, std::string>;
Directories DirectoriesOf(const DriveMap& drives) {
  Directories directories;
  for (const auto& [drive, mapping] : drives) directories[drive] = mapping.directory;
  return directories;
}

struct ParseCase {
  const char* name;
  std::string text;
  Directories drives;
  std::vector<DosboxNote> notes = {};
};

TEST(DosboxConfig, ReadsTheMountsOfTheAutoexecSection) {
  const std::vector<ParseCase> cases = {
      {"only [autoexec] counts, up to the next section",
       "[dosbox]\nmount x /wrong\n[autoexec]\nmount c /srv/bbs/c\n[serial]\nmount y /wrong\n",
       {{'C', "/srv/bbs/c"}}},
      {"a section comes back after another", "[autoexec]\nmount c /c\n[sdl]\n[autoexec]\nmount d /d\n",
       {{'C', "/c"}, {'D', "/d"}}},
      {"section, command and drive letter in any case",
       "[AutoExec]\nMOUNT C /srv/c\nMount d: /srv/d\n  [ AUTOEXEC ]  \nmOuNt E: /srv/e\n",
       {{'C', "/srv/c"}, {'D', "/srv/d"}, {'E', "/srv/e"}}},
      {"quoted directories keep their blanks",
       "[autoexec]\nmount c \"/srv/my bbs/c\"\nmount d /srv/\"file areas\"/d\nmount e \"/srv/e\"\n",
       {{'C', "/srv/my bbs/c"}, {'D', "/srv/file areas/d"}, {'E', "/srv/e"}}},
      {"~ is the home directory; a relative directory starts at the configuration",
       "[autoexec]\nmount c ~/dos/c\nmount d ~\nmount e files\nmount f ../bbs/f\n",
       {{'C', "/home/sysop/dos/c"}, {'D', "/home/sysop"}, {'E', "/etc/dosbox/files"}, {'F', "/etc/dosbox/../bbs/f"}},
       {{4, kRelativeNote}}},
      {"options before, between and after do not change the directory",
       "[autoexec]\nmount -t cdrom d /media/cd\nmount e /srv/e -freesize 1024 -label FILES\n"
       "mount f -t floppy /srv/f\nmount -ioctl -usecd 0 g /srv/g -t CDROM\nmount -size 512,127,16513,1700 h /srv/h\n",
       {{'D', "/media/cd"}, {'E', "/srv/e"}, {'F', "/srv/f"}, {'G', "/srv/g"}, {'H', "/srv/h"}}},
      {"comments, blank lines, @ and CR LF line ends",
       "# mount x /wrong\r\n[autoexec]\r\n\r\n  # mount y /wrong\r\n\t@mount c /srv/c\r\n@echo off\r\n",
       {{'C', "/srv/c"}}},
      {"other commands map nothing, even when they name mount",
       "[autoexec]\nmount c /srv/c\nc:\ncd bbs\necho mount d /wrong\nmounter e /wrong\nbbs.bat\n",
       {{'C', "/srv/c"}}},
      {"the same letter twice: the first mount stands, as in DOSBox", "[autoexec]\nmount c /first\nmount C: /second\n",
       {{'C', "/first"}},
       {{3, "mount skipped: drive C: is already mounted (line 2); DOSBox keeps the first mount"}}},
      {"mount -u unmounts; a later mount maps again",
       "[autoexec]\nmount c /c\nmount d /d\nmount -u c\nmount -u e\nmount d -u\nmount d /d2\n", {{'D', "/d2"}}},
      {"no [autoexec] section", "[sdl]\nfullscreen=false\n[dosbox]\nmachine=svga_s3\n", {}},
      {"an empty text", "", {}},
      {"a last line without a line end", "[autoexec]\nmount c /srv/c", {{'C', "/srv/c"}}},
      {"mount alone lists the mounts and says nothing", "[autoexec]\nmount\nmount -cd\n", {}},
      {"imgmount and mounts without a drive or directory are skipped with a note",
       "[autoexec]\nimgmount d /srv/cd.iso -t iso\nmount cd /srv/x\nmount 1 /srv/x\nmount e\nmount f /srv/f\n"
       "mount -t overlay f /srv/overlay\n",
       {{'F', "/srv/f"}},
       {{2, "imgmount skipped: drives on disk images are not mapped"},
        {3, "mount skipped: \"cd\" is not a drive letter"},
        {4, "mount skipped: \"1\" is not a drive letter"},
        {5, "mount skipped: no directory for drive E:"},
        {7, "mount -t overlay skipped: drive F: keeps its directory"}}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DosboxDrives parsed = ParseDosboxConfig(c.text, kFile, kBases);
    EXPECT_EQ(DirectoriesOf(parsed.drives), c.drives);
    EXPECT_EQ(parsed.notes, c.notes);
  }
}

TEST(DosboxConfig, TildeWithoutAHomeIsSkippedWithANote) {
  const DosboxDrives parsed = ParseDosboxConfig("[autoexec]\nmount c ~/c\nmount d /d\n", kFile, {"", "/etc"});
  EXPECT_EQ(DirectoriesOf(parsed.drives), (Directories{{'D', "/d"}}));
  EXPECT_EQ(parsed.notes, (std::vector<DosboxNote>{{2, "mount skipped: \"~\" needs HOME to be set"}}));
}

struct ReadCase {
  const char* name;
  std::function<void(FakeHostFileSystem&)> arrange;
  DosboxConfigProblem problem;
  int error = 0;
  EntryKind kind = EntryKind::kNone;
};

TEST(DosboxConfig, ReadingFailsWithATypedError) {
  const std::string kPath = "/etc/dosbox/dosbox.conf";
  const std::vector<ReadCase> cases = {
      {"no such file", [](FakeHostFileSystem&) {}, DosboxConfigProblem::kUnreadable, ENOENT},
      {"not allowed to open",
       [&](FakeHostFileSystem& fs) {
         fs.AddFile(kPath, "[autoexec]\nmount c /c\n");
         fs.FailOpen(kPath, EACCES);
       },
       DosboxConfigProblem::kUnreadable, EACCES},
      {"a read fails half-way",
       [&](FakeHostFileSystem& fs) {
         fs.AddFile(kPath, "[autoexec]\nmount c /c\n" + std::string(10000, '#'));
         fs.FailReadAfter(kPath, 5000, EIO);
       },
       DosboxConfigProblem::kUnreadable, EIO},
      {"a directory",
       [&](FakeHostFileSystem& fs) { fs.AddDirectory(kPath); }, DosboxConfigProblem::kNotAFile, 0,
       EntryKind::kDirectory},
      {"a FIFO, device or socket: never opened, as a FIFO's open waits for a writer",
       [&](FakeHostFileSystem& fs) { fs.AddOther(kPath); }, DosboxConfigProblem::kNotAFile, 0, EntryKind::kOther},
      {"larger than 1 MiB, and never read past its first MiB and one byte",
       [&](FakeHostFileSystem& fs) {
         fs.AddFile(kPath, "[autoexec]\nmount c /c\n" + std::string(3 * kMaxDosboxConfigBytes, '#'));
         fs.FailReadAfter(kPath, kMaxDosboxConfigBytes + 1, EIO);
       },
       DosboxConfigProblem::kTooLarge},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHostFileSystem fs;
    c.arrange(fs);
    const Result<DosboxDrives, DosboxConfigError> read = ReadDosboxConfig(fs, kPath, "/home/sysop");
    ASSERT_FALSE(read.ok());
    if (c.kind != EntryKind::kNone) {
      EXPECT_EQ(fs.OpenCalls(kPath), 0);
    }
    EXPECT_EQ(read.error().problem, c.problem);
    EXPECT_EQ(read.error().error, Errno{c.error});
    EXPECT_EQ(read.error().kind, c.kind);
    EXPECT_EQ(fs.OpenFiles(), 0);
  }
}

TEST(DosboxConfig, ReadsALongFileWholeAndTakesRelativeDirectoriesFromItsDirectory) {
  FakeHostFileSystem fs;
  // Longer than one read, with the mounts at both ends; a failed close of a
  // file read whole loses nothing.
  fs.AddFile("/etc/dosbox/dosbox.conf",
             "[autoexec]\nmount c c\n" + std::string(20000, '#') + "\nmount d ~/d\n");
  fs.FailClose("/etc/dosbox/dosbox.conf");
  const Result<DosboxDrives, DosboxConfigError> read = ReadDosboxConfig(fs, "/etc/dosbox/dosbox.conf", "/home/sysop");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(DirectoriesOf(read->drives), (Directories{{'C', "/etc/dosbox/c"}, {'D', "/home/sysop/d"}}));
  EXPECT_EQ(fs.OpenFiles(), 0);
}

struct MountCase {
  const char* name;
  std::string autoexec;  // the lines after "[autoexec]", which is line 1
  Directories drives;
  std::vector<DosboxNote> notes = {};
  std::string dosbox_dir = {};
};

// The mapping DOSBox itself would make, and a note with its line for every
// mount that maps nothing here.
TEST(DosboxConfig, MapsTheDrivesAsDosboxDoes) {
  const std::string kWindows = " is a path written for DOSBox on Windows; set ZUNDRAL_DRIVE_";
  const std::vector<MountCase> cases = {
      {"the first mount of a letter stands; each later one is noted",
       "mount c /first\nmount d /d\nMOUNT C: /second\nmount c /third\n",
       {{'C', "/first"}, {'D', "/d"}},
       {{4, "mount skipped: drive C: is already mounted (line 2); DOSBox keeps the first mount"},
        {5, "mount skipped: drive C: is already mounted (line 2); DOSBox keeps the first mount"}}},
      {"mount -u in between frees the letter for the next mount",
       "mount c /first\nmount -u c\nmount c /second\nmount c /third\n",
       {{'C', "/second"}},
       {{5, "mount skipped: drive C: is already mounted (line 4); DOSBox keeps the first mount"}}},
      {"a mount skipped with a note leaves the letter free", "mount c C:\\dosbox\\c\nmount c /srv/c\n",
       {{'C', "/srv/c"}},
       {{2, "mount skipped: C:\\dosbox\\c" + kWindows + "C to the directory of drive C: on this system"}}},
      {"paths written for DOSBox on Windows map nothing",
       "mount c C:\\dosbox\\drives\\c\nmount d c:/x\nmount e drives\\e\nmount f \"D:\\My BBS\" -t cdrom\n"
       "mount g /srv/g\n",
       {{'G', "/srv/g"}},
       {{2, "mount skipped: C:\\dosbox\\drives\\c" + kWindows + "C to the directory of drive C: on this system"},
        {3, "mount skipped: c:/x" + kWindows + "D to the directory of drive D: on this system"},
        {4, "mount skipped: drives\\e" + kWindows + "E to the directory of drive E: on this system"},
        {5, "mount skipped: D:\\My BBS" + kWindows + "F to the directory of drive F: on this system"}}},
      {"a directory named like a drive is not a Windows path only for its letter",
       "mount c /c:/x\nmount d c:\n", {{'C', "/c:/x"}},
       {{3, "mount skipped: c:" + kWindows + "D to the directory of drive D: on this system"}}},
      {"relative mounts without DOSBox's directory: the configuration's, said once",
       "mount c /srv/c\nmount d .\nmount e files\nmount f ../bbs/f\n",
       {{'C', "/srv/c"}, {'D', "/etc/dosbox"}, {'E', "/etc/dosbox/files"}, {'F', "/etc/dosbox/../bbs/f"}},
       {{3, kRelativeNote}}},
      {"relative mounts with DOSBox's directory: taken from it without a note",
       "mount c .\nmount d files\nmount e ~/e\nmount f /srv/f\n",
       {{'C', "/srv/dosbox"}, {'D', "/srv/dosbox/files"}, {'E', "/home/sysop/e"}, {'F', "/srv/f"}},
       {},
       "/srv/dosbox/"},
      {"DOSBox started in the root directory", "mount c bbs\n", {{'C', "/bbs"}}, {}, "/"},
      {"no relative mount, no note about them", "mount c /srv/c\nmount d ~/d\n",
       {{'C', "/srv/c"}, {'D', "/home/sysop/d"}}},
      {"an empty directory maps nothing", "mount c \"\"\nmount d \"\" -t cdrom\n", {},
       {{2, "mount skipped: the directory for drive C: is empty"},
        {3, "mount skipped: the directory for drive D: is empty"}}},
      {"a double quote left open maps nothing, wherever it is",
       "mount c \"/srv/x\nmount d /srv/d -label \"BBS\nmount e \"/srv/e\"\n", {{'E', "/srv/e"}},
       {{2, "mount skipped: a double quote is not closed"}, {3, "mount skipped: a double quote is not closed"}}},
      {"an unmount with an open quote unmounts nothing", "mount c /c\nmount -u \"c\n", {{'C', "/c"}},
       {{3, "mount skipped: a double quote is not closed"}}},
  };
  for (const MountCase& c : cases) {
    SCOPED_TRACE(c.name);
    DosboxPathBases bases = kBases;
    bases.dosbox_dir = c.dosbox_dir;
    const DosboxDrives parsed = ParseDosboxConfig("[autoexec]\n" + c.autoexec, kFile, bases);
    EXPECT_EQ(DirectoriesOf(parsed.drives), c.drives);
    EXPECT_EQ(parsed.notes, c.notes);
  }
}

TEST(DosboxConfig, AConfiguredDriveIsNamedByFileLineAndDirectory) {
  const DosboxDrives parsed = ParseDosboxConfig(
      "[autoexec]\r\nmount c /srv/c\r\n  @MOUNT D \"/srv/my bbs\" -freesize 10 \r\nmount e files\r\n", kFile, kBases);
  std::map<char, std::string> sources;
  for (const auto& [drive, mapping] : parsed.drives) sources[drive] = mapping.source;
  EXPECT_EQ(sources, (std::map<char, std::string>{
                         {'C', kFile + ":2: mount c /srv/c: /srv/c"},
                         {'D', kFile + ":3: MOUNT D \"/srv/my bbs\" -freesize 10: /srv/my bbs"},
                         {'E', kFile + ":4: mount e files: /etc/dosbox/files"},
                     }));
}

// The lines the path translator warns with when a configured drive cannot
// be used.
TEST(DosboxConfig, AnUnusableConfiguredDriveIsReportedWithFileAndLine) {
  FakeHostFileSystem fs;
  fs.AddFile("/srv/file");
  const std::string long_directory = "/srv/" + std::string(5000, 'a');
  const DosboxDrives parsed = ParseDosboxConfig(
      "[autoexec]\nmount c /srv/missing\nmount d /srv/file\nmount e " + long_directory + "\n", kFile, kBases);
  std::vector<std::string> warnings;
  DosPathTranslator paths(fs, parsed.drives, [&](const std::string& line) { warnings.push_back(line); });
  for (const char* path : {"C:\\X", "D:\\X", "E:\\X"}) EXPECT_FALSE(paths.Translate(path).ok());
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "zundral: " + kFile + ":2: mount c /srv/missing: /srv/missing does not exist; drive C: is "
                                                "taken as not mapped",
                          "zundral: " + kFile + ":3: mount d /srv/file: /srv/file is not a directory; drive D: is "
                                                "taken as not mapped",
                          "zundral: " + kFile + ":4: mount e " + long_directory + ": " + long_directory +
                              " is a name too long (5005 bytes; at most 4095); drive E: is taken as not mapped",
                      }));
}

TEST(DosboxConfig, AFileThatMountsNothingIsReadWithItsNotes) {
  FakeHostFileSystem fs;
  fs.AddFile(kFile, "[autoexec]\nimgmount d /cd.iso\nmount c /c\nmount -u c\nmount e C:\\e\n");
  const Result<DosboxDrives, DosboxConfigError> read = ReadDosboxConfig(fs, kFile, "/home/sysop");
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read->drives.empty());
  EXPECT_EQ(read->notes,
            (std::vector<DosboxNote>{
                {2, "imgmount skipped: drives on disk images are not mapped"},
                {5, "mount skipped: C:\\e is a path written for DOSBox on Windows; set ZUNDRAL_DRIVE_E to the "
                    "directory of drive E: on this system"}}));
}

TEST(DosboxConfig, AFileOfExactly1MiBIsRead) {
  FakeHostFileSystem fs;
  std::string text = "[autoexec]\nmount c /c\n";
  text.resize(kMaxDosboxConfigBytes, '#');
  fs.AddFile(kFile, text);
  const Result<DosboxDrives, DosboxConfigError> read = ReadDosboxConfig(fs, kFile, "/home/sysop");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(DirectoriesOf(read->drives), (Directories{{'C', "/c"}}));
}

TEST(DosboxConfig, RelativeFileAndDosboxDirectoryStartAtTheCurrentDirectory) {
  FakeHostFileSystem fs;
  fs.AddFile("/srv/bbs/dosbox.conf", "[autoexec]\nmount c c\n");
  fs.SetCurrentDirectory("/srv/bbs");
  const Result<DosboxDrives, DosboxConfigError> without = ReadDosboxConfig(fs, "dosbox.conf", "/home/sysop");
  ASSERT_TRUE(without.ok());
  EXPECT_EQ(DirectoriesOf(without->drives), (Directories{{'C', "/srv/bbs/c"}}));
  EXPECT_EQ(without->drives.at('C').source, "dosbox.conf:2: mount c c: /srv/bbs/c");
  ASSERT_EQ(without->notes.size(), 1u);
  EXPECT_TRUE(without->notes[0].text.starts_with("relative mount directories are taken from /srv/bbs, "));

  const Result<DosboxDrives, DosboxConfigError> with = ReadDosboxConfig(fs, "dosbox.conf", "/home/sysop", "run");
  ASSERT_TRUE(with.ok());
  EXPECT_EQ(DirectoriesOf(with->drives), (Directories{{'C', "/srv/bbs/run/c"}}));
  EXPECT_TRUE(with->notes.empty());
}

TEST(DriveMap, AnExplicitDriveVariableWinsOverTheConfiguration) {
  const MapEnvironment real({{"ZUNDRAL_DRIVE_C", "/explicit/c"}, {"ZUNDRAL_DRIVE_E", ""}, {"ZUNDRAL_DRIVE_DD", "/x"}});
  const DriveMap configured{{'C', {"/conf/c", "conf C"}}, {'D', {"/conf/d", "conf D"}}, {'E', {"/conf/e", "conf E"}}};
  const DriveMap drives = WithDrivesOf(DriveMapFromVariables(real), configured);
  // C set explicitly wins; D only in the configuration; E set but empty maps
  // nothing, so the configuration's; ZUNDRAL_DRIVE_DD is no drive variable.
  EXPECT_EQ(DirectoriesOf(drives), (Directories{{'C', "/explicit/c"}, {'D', "/conf/d"}, {'E', "/conf/e"}}));
  EXPECT_EQ(drives.at('C').source, "ZUNDRAL_DRIVE_C=/explicit/c");
  EXPECT_EQ(drives.at('D').source, "conf D");
  // The map handed on to a started program.
  EXPECT_EQ(DriveVariables(drives), (std::map<std::string, std::string>{{"ZUNDRAL_DRIVE_C", "/explicit/c"},
                                                                        {"ZUNDRAL_DRIVE_D", "/conf/d"},
                                                                        {"ZUNDRAL_DRIVE_E", "/conf/e"}}));
}

}  // namespace
}  // namespace zundral
