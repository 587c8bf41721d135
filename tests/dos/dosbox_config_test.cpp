#include "dos/dosbox_config.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dos/drive_map.h"
#include "tests/support/map_environment.h"
#include "tests/support/fake_host_file_system.h"

namespace zundral {
namespace {

using test::FakeHostFileSystem;
using test::MapEnvironment;

const DosboxPathBases kBases{"/home/sysop", "/etc/dosbox"};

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
       {{'C', "/home/sysop/dos/c"}, {'D', "/home/sysop"}, {'E', "/etc/dosbox/files"}, {'F', "/etc/dosbox/../bbs/f"}}},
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
      {"the same letter twice: the last mount wins", "[autoexec]\nmount c /first\nmount C: /second\n",
       {{'C', "/second"}}},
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
    const DosboxDrives parsed = ParseDosboxConfig(c.text, kBases);
    EXPECT_EQ(DirectoriesOf(parsed.drives), c.drives);
    EXPECT_EQ(parsed.notes, c.notes);
  }
}

TEST(DosboxConfig, TildeWithoutAHomeIsSkippedWithANote) {
  const DosboxDrives parsed = ParseDosboxConfig("[autoexec]\nmount c ~/c\nmount d /d\n", {"", "/etc"});
  EXPECT_EQ(DirectoriesOf(parsed.drives), (Directories{{'D', "/d"}}));
  EXPECT_EQ(parsed.notes, (std::vector<DosboxNote>{{2, "mount skipped: \"~\" needs HOME to be set"}}));
}

struct ReadCase {
  const char* name;
  std::function<void(FakeHostFileSystem&)> arrange;
  DosboxConfigProblem problem;
  int error = 0;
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
      {"read whole, but nothing mounted",
       [&](FakeHostFileSystem& fs) { fs.AddFile(kPath, "[autoexec]\nimgmount d /cd.iso\nmount c /c\nmount -u c\n"); },
       DosboxConfigProblem::kNoMount},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHostFileSystem fs;
    c.arrange(fs);
    const Result<DosboxDrives, DosboxConfigError> read = ReadDosboxConfig(fs, kPath, "/home/sysop");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().problem, c.problem);
    EXPECT_EQ(read.error().error, Errno{c.error});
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
