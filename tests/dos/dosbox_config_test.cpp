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

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// DosboxNote. Inside the unnamed namespace below it would not be found, and a failed comparison of
// notes would not show line and text.
void PrintTo(const DosboxNote& note, std::ostream* out) { *out << note.line << ": " << note.text; }

namespace {

using test::FakeHostFileSystem;
using test::MapEnvironment;

// The third base, DOSBox's working directory, is left out. Relative mounts therefore start at the
// second one, /etc/dosbox, and bring the note in kRelativeNote; a test that wants neither sets
// dosbox_dir on a copy.
const DosboxPathBases kBases{"/home/sysop", "/etc/dosbox"};
const std::string kFile = "/etc/dosbox/dosbox.conf";
// This text holds the directory of kBases, so it fits only parses that use /etc/dosbox as the
// configuration's directory. It is expected once for a configuration, at the line of the first
// mount that needs it.
const std::string kRelativeNote =
    "relative mount directories are taken from /etc/dosbox, the configuration's directory; set --dosbox-dir or "
    "ZUNDRAL_DOSBOX_DIR to DOSBox's working directory if DOSBox is started elsewhere";

// The host directory of each mapped drive.
using Directories = std::map<char, std::string>;
// Leaves out each mapping's source text, so the tables can state drive and directory alone. The
// source is checked by tests of its own.
Directories DirectoriesOf(const DriveMap& drives) {
  Directories directories;
  for (const auto& [drive, mapping] : drives) directories[drive] = mapping.directory;
  return directories;
}

// The host as DOSBox's stat() would find it: every path a directory but
// those listed.
using Kinds = std::map<std::string, EntryKind>;
// The map is moved into the returned function, which therefore stays usable after the argument is
// gone. Paths are looked up by their exact text: a case has to list the path as the parser asks
// for it, after expansion and joining, or it counts as a directory.
DosboxEntryKind DirectoriesBut(Kinds others) {
  return [others = std::move(others)](const std::string& path) {
    const auto other = others.find(path);
    return other == others.end() ? EntryKind::kDirectory : other->second;
  };
}
// With this callback no mount is refused for a missing directory, so what a test sees depends on
// the configuration's text and the bases alone.
const DosboxEntryKind kAllDirectories = DirectoriesBut({});

// The drives and notes of a configuration that DOSBox's environment holds.
DosboxDrives Parse(std::string_view text, const DosboxPathBases& bases, const DosboxEntryKind& entry_kind) {
  // A failed parse is recorded as a test failure, and the caller gets an empty result instead of a
  // value that does not exist. The calling test then runs on and reports its own differences too.
  Result<DosboxDrives, DosboxConfigError> parsed = ParseDosboxConfig(text, kFile, bases, entry_kind);
  EXPECT_TRUE(parsed.ok());
  return parsed.ok() ? std::move(parsed).value() : DosboxDrives{};
}

// A case without notes expects none: the list is compared as a whole, so an unexpected note fails
// the case just as a missing one does.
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
      {"a section comes back after another",
       "[autoexec]\nmount c /c\n[sdl]\n[autoexec]\nmount d /d\n",
       {{'C', "/c"}, {'D', "/d"}}},
      {"section, command and drive letter in any case",
       "[AutoExec]\nMOUNT C /srv/c\nMount d: /srv/d\n[sdl]\n  [AUTOEXEC]  \nmOuNt E: /srv/e\n",
       {{'C', "/srv/c"}, {'D', "/srv/d"}, {'E', "/srv/e"}}},
      // Config::ParseConfigFile (0.74, Staging): GetSection() finds no such
      // section, and the current one stays.
      {"a header of a name DOSBox does not know leaves the section as it was",
       "[autoexec]\nmount c /c\n[my settings]\nmount d /d\n[ sdl ]\nmount e /e\n[sdl]\n[ autoexec ]\nmount f /f\n",
       {{'C', "/c"}, {'D', "/d"}, {'E', "/e"}}},
      {"a header without its ] leaves the section as it was",
       "[autoexec]\nmount c /c\n[sdl\nmount d /d\n[sdl]\n[autoexec\nmount e /e\n",
       {{'C', "/c"}, {'D', "/d"}}},
      {"a known section of either DOSBox ends [autoexec]",
       "[autoexec]\nmount c /c\n[mouse]\nmount d /d\n[autoexec]\n[SBlaster]\nmount e /e\n",
       {{'C', "/c"}}},
      {"quoted directories keep their blanks",
       "[autoexec]\nmount c \"/srv/my bbs/c\"\nmount d /srv/\"file areas\"/d\nmount e \"/srv/e\"\n",
       {{'C', "/srv/my bbs/c"}, {'D', "/srv/file areas/d"}, {'E', "/srv/e"}}},
      {"~ is the home directory; a relative directory starts at the configuration",
       "[autoexec]\nmount c ~/dos/c\nmount d ~\nmount e files\nmount f ../bbs/f\n",
       {{'C', "/home/sysop/dos/c"}, {'D', "/home/sysop"}, {'E', "/etc/dosbox/files"}, {'F', "/etc/dosbox/../bbs/f"}},
       {{4, kRelativeNote}}},
      // MOUNT takes -t, -freesize, -size (and in Staging -ro, -pr, -label)
      // out of its arguments before it reads the drive letter.
      {"options before, between and after do not change the directory",
       "[autoexec]\nmount -t cdrom d /media/cd\nmount e /srv/e -freesize 1024 -label FILES\n"
       "mount f -t floppy /srv/f\nmount g /srv/g -t cdrom -ioctl -usecd 0\nmount -size 512,127,16513,1700 h /srv/h\n"
       "MOUNT -RO -pr -Label BBS -T dir i /srv/i\n",
       {{'D', "/media/cd"}, {'E', "/srv/e"}, {'F', "/srv/f"}, {'G', "/srv/g"}, {'H', "/srv/h"}, {'I', "/srv/i"}}},
      {"any other option before the drive letter is read as the drive letter",
       "[autoexec]\nmount -ioctl g /srv/g -t cdrom\nmount -usecd 0 g /srv/g2 -t cdrom\nmount g /srv/g3\n",
       {{'G', "/srv/g3"}},
       {{2, "mount skipped: \"-ioctl\" is not a drive letter"},
        {3, "mount skipped: \"-usecd\" is not a drive letter"}}},
      // MOUNT compares the type as written: "Illegal type CDROM".
      {"a -t type in another letter case, or one DOSBox does not know, is refused",
       "[autoexec]\nmount -t CDROM d /cd\nmount d /d -t Dir\nmount d /d2 -t iso9660\nmount d /d3 -t cdrom\n",
       {{'D', "/d3"}},
       {{2, "mount skipped: DOSBox takes the mount type \"CDROM\" in lower case only"},
        {3, "mount skipped: DOSBox takes the mount type \"Dir\" in lower case only"},
        {4, "mount skipped: DOSBox knows no mount type \"iso9660\""}}},
      {"comments, blank lines, @ and CR LF line ends",
       "# mount x /wrong\r\n[autoexec]\r\n\r\n  # mount y /wrong\r\n\t@mount c /srv/c\r\n@echo off\r\n",
       {{'C', "/srv/c"}}},
      // ParseConfigFile skips lines that start with "%" as comments; the
      // batch reader skips labels.
      {"lines starting with % and labels are skipped",
       "[autoexec]\n%mount x /wrong\n:mount y /wrong\n  :start\n=:mount z /wrong\nmount c /c\n",
       {{'C', "/c"}}},
      {"other commands map nothing, even when they name mount",
       "[autoexec]\nmount c /srv/c\nc:\ncd bbs\necho mount d /wrong\nmounter e /wrong\nbbs.bat\n"
       "c:\\mount.com f /wrong\nmount.exe g /wrong\nrem mount h /wrong\n",
       {{'C', "/srv/c"}}},
      // DoCommand ends the name at a blank, tab, "/" or "="; Execute finds
      // MOUNT.COM on Z: by PATH=Z:\, with or without drive, path or
      // extension.
      {"MOUNT.COM and Z:\\MOUNT.COM run MOUNT, in any case",
       "[autoexec]\nMOUNT.COM c /c\nz:\\mount.com d /d\nZ:\\MOUNT e /e\nz:mount f /f\nMount.Com\tg /g\n",
       {{'C', "/c"}, {'D', "/d"}, {'E', "/e"}, {'F', "/f"}},
       {{6, "mount skipped: \"\tg\" is not a drive letter"}}},
      {"the same letter twice: the first mount stands, as in DOSBox",
       "[autoexec]\nmount c /first\nmount C: /second\n",
       {{'C', "/first"}},
       {{3, "mount skipped: drive C: is already mounted (line 2); DOSBox keeps the first mount"}}},
      {"mount -u unmounts; a later mount maps again",
       "[autoexec]\nmount c /c\nmount d /d\nmount -u c\nmount -u e\nmount d -u\nmount d /d2\n",
       {{'D', "/d2"}}},
      {"no [autoexec] section", "[sdl]\nfullscreen=false\n[dosbox]\nmachine=svga_s3\n", {}},
      {"an empty text", "", {}},
      {"a last line without a line end", "[autoexec]\nmount c /srv/c", {{'C', "/srv/c"}}},
      {"mount alone lists the mounts and says nothing", "[autoexec]\nmount\nmount -cd\nmount >nul\n", {}},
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
    // All cases fail at the same few lines below, so the trace is what tells which case it was.
    SCOPED_TRACE(c.name);
    const DosboxDrives parsed = Parse(c.text, kBases, kAllDirectories);
    EXPECT_EQ(DirectoriesOf(parsed.drives), c.drives);
    EXPECT_EQ(parsed.notes, c.notes);
  }
}

TEST(DosboxConfig, TildeWithoutAHomeIsSkippedWithANote) {
  // The empty first base stands for an unset HOME. Only the mount that needs it is lost: reading
  // goes on, and D: on the next line is mapped.
  const DosboxDrives parsed = Parse("[autoexec]\nmount c ~/c\nmount d /d\n", {"", "/etc"}, kAllDirectories);
  EXPECT_EQ(DirectoriesOf(parsed.drives), (Directories{{'D', "/d"}}));
  EXPECT_EQ(parsed.notes, (std::vector<DosboxNote>{{2, "mount skipped: \"~\" needs HOME to be set"}}));
}

// DOSBox's shell holds PATH=Z:\ and COMSPEC=Z:\COMMAND.COM (32 bytes) in an
// environment of 1088; SET needs the entry, its NUL and two bytes more.
TEST(DosboxConfig, ASetBeyondDosboxsEnvironmentStopsTheReadingAtItsLine) {
  struct Case {
    const char* name;
    std::string autoexec;  // after "[autoexec]", which is line 1
    int full_line;         // 0: read whole
    std::string variable = {};
  };
  const std::string longest(1088 - 32 - 2 - 2 - 1, 'x');  // "B=" and the value
  const std::vector<Case> cases = {
      {"the longest value that fits", "set B=" + longest + "\nmount c /c\n", 0},
      {"one byte more", "set B=" + longest + "x\nmount c /c\n", 2, "B"},
      {"a variable set again takes its old room back", "set B=" + longest + "\nset b=" + longest + "\n", 0},
      {"a doubled value, named in upper case", "set a=" + std::string(400, 'x') + "\nset b=%a%%a%\n", 3, "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<DosboxDrives, DosboxConfigError> parsed =
        ParseDosboxConfig("[autoexec]\n" + c.autoexec, kFile, kBases, kAllDirectories);
    // A case that fits ends here, because the checks below read error(), which has a meaning only
    // for a failed result.
    if (c.full_line == 0) {
      EXPECT_TRUE(parsed.ok());
      continue;
    }
    // ASSERT leaves the whole test, not just this case, so that error() is not read from a result
    // that succeeded.
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().problem, DosboxConfigProblem::kEnvironmentFull);
    EXPECT_EQ(parsed.error().line, c.full_line);
    EXPECT_EQ(parsed.error().variable, c.variable);
  }
}

// DOSBox Staging's batch reader cuts an expanded line to its 4095-character
// buffer, which also bounds what a line of many variables can grow to.
TEST(DosboxConfig, AnExpandedLineIsCutAtDosboxsLineLength) {
  // The value has to fit DOSBox's environment as well: 32 + 1002 + 1 + 2 = 1037 bytes, below 1088.
  // A much longer one would end the reading at the SET line, before any cutting takes place.
  const std::string value(1000, 'd');
  const DosboxDrives parsed =
      Parse("[autoexec]\nset D=" + value + "\nmount c /%D%%D%%D%%D%%D%%D%%D%%D%%D%%D%\n", kBases, kAllDirectories);
  ASSERT_EQ(parsed.drives.count('C'), 1u);
  // "mount c /" is 9 characters, which leaves 4086 for the directory: four whole values and 86
  // characters of a fifth. The names are read from left to right, so in "%D%%D%" the two signs in
  // the middle close one name and open the next and are not taken as an escaped "%".
  EXPECT_EQ(parsed.drives.at('C').directory, "/" + std::string(4095 - std::string("mount c /").size(), 'd'));
}

// The defaults carry meaning. An error of 0 says that the failure has no errno, and a kind of
// kNone says that the path was not refused for what it is; the loop checks for zero opens only
// when a kind is given.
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
         // The file exists and would parse, so the expected EACCES can come only from the failed
         // open and not from a missing file.
         fs.AddFile(kPath, "[autoexec]\nmount c /c\n");
         fs.FailOpen(kPath, EACCES);
       },
       DosboxConfigProblem::kUnreadable, EACCES},
      {"a read fails half-way",
       [&](FakeHostFileSystem& fs) {
         fs.AddFile(kPath, "[autoexec]\nmount c /c\n" + std::string(10000, '#'));
         // The mount line lies within the 5000 bytes that are read before the failure. The result
         // still has to be an error: drives from part of a file must not be passed off as the
         // whole configuration.
         fs.FailReadAfter(kPath, 5000, EIO);
       },
       DosboxConfigProblem::kUnreadable, EIO},
      {"a directory", [&](FakeHostFileSystem& fs) { fs.AddDirectory(kPath); }, DosboxConfigProblem::kNotAFile, 0,
       EntryKind::kDirectory},
      {"a FIFO, device or socket: never opened, as a FIFO's open waits for a writer",
       [&](FakeHostFileSystem& fs) { fs.AddOther(kPath); }, DosboxConfigProblem::kNotAFile, 0, EntryKind::kOther},
      {"larger than 1 MiB, and never read past its first MiB and one byte",
       [&](FakeHostFileSystem& fs) {
         fs.AddFile(kPath, "[autoexec]\nmount c /c\n" + std::string(3 * kMaxDosboxConfigBytes, '#'));
         // The injected failure guards the bound. One byte beyond the limit is enough to know that
         // the file is too large; a reader that asked for more would run into EIO and report
         // kUnreadable instead of kTooLarge.
         fs.FailReadAfter(kPath, kMaxDosboxConfigBytes + 1, EIO);
       },
       DosboxConfigProblem::kTooLarge},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new file system for each case keeps injected failures, open counts and open files from
    // carrying over into the next.
    FakeHostFileSystem fs;
    c.arrange(fs);
    const Result<DosboxDrives, DosboxConfigError> read = ReadDosboxConfig(fs, kPath, "/home/sysop");
    ASSERT_FALSE(read.ok());
    if (c.kind != EntryKind::kNone) {
      // The entry's kind has to be found out before opening. Checking it on an opened file would
      // be too late for a FIFO, where the open itself can block.
      EXPECT_EQ(fs.OpenCalls(kPath), 0);
    }
    EXPECT_EQ(read.error().problem, c.problem);
    EXPECT_EQ(read.error().error, Errno{c.error});
    EXPECT_EQ(read.error().kind, c.kind);
    // Holds for each way of failing, also for a read that breaks off and for a file given up as
    // too large, where the file has already been opened.
    EXPECT_EQ(fs.OpenFiles(), 0);
  }
}

TEST(DosboxConfig, ReadsALongFileWholeAndTakesRelativeDirectoriesFromItsDirectory) {
  FakeHostFileSystem fs;
  // Longer than one read, with the mounts at both ends; a failed close of a
  // file read whole loses nothing.
  fs.AddFile("/etc/dosbox/dosbox.conf", "[autoexec]\nmount c c\n" + std::string(20000, '#') + "\nmount d ~/d\n");
  // ReadDosboxConfig asks the file system about mount directories, unlike the tests that use
  // kAllDirectories. Without these two entries both mounts would be refused as not existing.
  fs.AddDirectory("/etc/dosbox/c");
  fs.AddDirectory("/home/sysop/d");
  fs.FailClose("/etc/dosbox/dosbox.conf");
  const Result<DosboxDrives, DosboxConfigError> read = ReadDosboxConfig(fs, "/etc/dosbox/dosbox.conf", "/home/sysop");
  ASSERT_TRUE(read.ok());
  // D: stands behind 20000 filler characters and is found only if reading goes on to the end; C:
  // shows that the relative directory was joined to the directory of the file.
  EXPECT_EQ(DirectoriesOf(read->drives), (Directories{{'C', "/etc/dosbox/c"}, {'D', "/home/sysop/d"}}));
  EXPECT_EQ(fs.OpenFiles(), 0);
}

// An empty dosbox_dir means that DOSBox's working directory is not known, and kinds lists only the
// exceptions, as each other path counts as a directory.
struct MountCase {
  const char* name;
  std::string autoexec;  // the lines after "[autoexec]", which is line 1
  Directories drives;
  std::vector<DosboxNote> notes = {};
  std::string dosbox_dir = {};
  Kinds kinds = {};  // the paths that are no directory
};

// The mapping DOSBox itself would make, and a note with its line for every
// mount that maps nothing here.
TEST(DosboxConfig, MapsTheDrivesAsDosboxDoes) {
  // The fixed middle of a note: each expectation puts the path in front and the drive letter
  // behind, so a note that names the wrong drive fails.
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
      {"a mount skipped with a note leaves the letter free",
       "mount c C:\\dosbox\\c\nmount c /srv/c\n",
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
       "mount c /c:/x\nmount d c:\n",
       {{'C', "/c:/x"}},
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
      // Staging's -pr takes a relative directory from the configuration's.
      {"mount -pr starts in the configuration's directory, without a note",
       "mount -pr c bbs\nmount d files -pr\nmount e files\n",
       {{'C', "/etc/dosbox/bbs"}, {'D', "/etc/dosbox/files"}, {'E', "/srv/dosbox/files"}},
       {},
       "/srv/dosbox"},
      {"mount -pr without DOSBox's directory says nothing either", "mount -pr c bbs\n", {{'C', "/etc/dosbox/bbs"}}},
      {"no relative mount, no note about them",
       "mount c /srv/c\nmount d ~/d\n",
       {{'C', "/srv/c"}, {'D', "/home/sysop/d"}}},
      {"an empty directory maps nothing",
       "mount c \"\"\nmount d \"\" -t cdrom\n",
       {},
       {{2, "mount skipped: the directory for drive C: is empty"},
        {3, "mount skipped: the directory for drive D: is empty"}}},
      // CommandLine (0.74, Staging): a quote left open runs to the line's end.
      {"a double quote left open runs to the end of the line",
       "mount c \"/srv/my x\nmount d /srv/d -label \"BBS\nmount e \"/srv/e\"\n",
       {{'C', "/srv/my x"}, {'D', "/srv/d"}, {'E', "/srv/e"}}},
      {"an unmount with an open quote unmounts", "mount c /c\nmount -u \"c\n", {}},
      // GetRedirection: ">", ">>" and "<" with their target, and a pipe, are
      // no part of the arguments; inside quotes they are.
      {"redirections and pipes, glued or not, are not arguments",
       "mount c /srv/c>nul\nmount d /srv/d >> log.txt\nmount e /srv/e<con\nmount f /srv/f | more\n"
       "mount g \"/srv/a>b\"\nmount h /srv/h>nul -t cdrom\n",
       {{'C', "/srv/c"}, {'D', "/srv/d"}, {'E', "/srv/e"}, {'F', "/srv/f"}, {'G', "/srv/a>b"}, {'H', "/srv/h"}}},
      // BatchFile::ReadLine (0.74) / ExpandedBatchLine (Staging): a variable
      // that is not set is replaced by nothing; "%%" is "%".
      {"%NAME% is expanded from SET lines; one not set is empty, with a note",
       "set BBS=/srv/bbs\nmount c %bbs%/c\nmount d %BBSDIR%/d\nmount e /srv/100%%\nmount f /srv/%PATH%\n"
       "SET BBS=\nmount g %BBS%/g\nmount h /srv/50%\n",
       {{'C', "/srv/bbs/c"}, {'D', "/d"}, {'E', "/srv/100%"}, {'G', "/g"}, {'H', "/srv/50"}},
       {{4, "%BBSDIR% is not set in DOSBox's environment here; DOSBox takes it as empty"},
        {6,
         "mount skipped: /srv/Z:\\ is a path written for DOSBox on Windows; set ZUNDRAL_DRIVE_F to the directory "
         "of drive F: on this system"},
        {8, "%BBS% is not set in DOSBox's environment here; DOSBox takes it as empty"}}},
      // CommandLine splits at " " only: a tab is part of a word.
      {"a tab between arguments glues them into one word",
       "mount c\t/srv/c\nmount d /srv/d\t-t cdrom\nmount e \"/srv/my\tbbs\"\n",
       {{'E', "/srv/my\tbbs"}},
       {{2, "mount skipped: \"c\t/srv/c\" is not a drive letter"},
        {3, "mount skipped: /srv/d\t-t does not exist; DOSBox refuses the mount"}},
       "",
       {{"/srv/d\t-t", EntryKind::kNone}}},
      // Z: holds MOUNT.COM and DOSBox's other programs from the start: MOUNT
      // refuses it as already mounted, and -u cannot unmount it (virtual).
      {"Z: is DOSBox's own drive",
       "mount z /srv/z\nmount -u z\nmount z: /srv/z\n",
       {},
       {{2, "mount skipped: drive Z: is DOSBox's own drive, which DOSBox does not mount over"},
        {4, "mount skipped: drive Z: is DOSBox's own drive, which DOSBox does not mount over"}}},
      // MOUNT stat()s the directory: "does not exist" or "is not a
      // directory" refuses the mount, and the letter stays free.
      {"a directory that does not exist or is a file is refused; a later mount stands",
       "mount c /srv/missing\nmount c /srv/c\nmount d /srv/disk.img\nmount d /srv/d\nmount e /dev/null\n"
       "mount f /srv/dangling\n",
       {{'C', "/srv/c"}, {'D', "/srv/d"}},
       {{2, "mount skipped: /srv/missing does not exist; DOSBox refuses the mount"},
        {4,
         "mount skipped: /srv/disk.img is a file, not a directory; DOSBox refuses the mount (disk images are not "
         "mapped)"},
        {6, "mount skipped: /dev/null is not a directory; DOSBox refuses the mount"},
        {7, "mount skipped: /srv/dangling does not exist; DOSBox refuses the mount"}},
       "",
       {{"/srv/missing", EntryKind::kNone},
        {"/srv/disk.img", EntryKind::kFile},
        {"/dev/null", EntryKind::kOther},
        {"/srv/dangling", EntryKind::kNone}}},
      {"~user is not looked up",
       "mount c ~bbs\nmount d ~bbs/files\nmount c ~/c\n",
       {{'C', "/home/sysop/c"}},
       {{2,
         "mount skipped: ~bbs names another user's home directory, which is not looked up; set ZUNDRAL_DRIVE_C to "
         "the directory of drive C: on this system"},
        {3,
         "mount skipped: ~bbs/files names another user's home directory, which is not looked up; set "
         "ZUNDRAL_DRIVE_D to the directory of drive D: on this system"}}},
  };
  for (const MountCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, since kBases is shared by the tests and constant. A case that leaves dosbox_dir
    // empty parses with the same bases as kBases itself.
    DosboxPathBases bases = kBases;
    bases.dosbox_dir = c.dosbox_dir;
    // The drives of "/srv/dosbox/" are expected without a doubled separator, and "/" with "bbs"
    // has to give "/bbs", so the join must cope with a base that already ends in one.
    const DosboxDrives parsed = Parse("[autoexec]\n" + c.autoexec, bases, DirectoriesBut(c.kinds));
    EXPECT_EQ(DirectoriesOf(parsed.drives), c.drives);
    EXPECT_EQ(parsed.notes, c.notes);
  }
}

// One text is parsed twice, once for each host style, and the same line can map a drive on one
// host and give a note on the other.
struct HostCase {
  const char* name;
  std::string autoexec;  // the lines after "[autoexec]", which is line 1
  Directories on_windows;
  Directories on_posix;
  std::vector<DosboxNote> windows_notes = {};
  std::vector<DosboxNote> posix_notes = {};
};

// A configuration written for DOSBox on Windows maps its drives when this
// program runs on Windows too, and is skipped with a note elsewhere.
TEST(DosboxConfig, WindowsPathsMapOnAWindowsHostOnly) {
  // The configuration's directory and DOSBox's working directory differ on purpose: a relative
  // mount taken from the wrong one would show in its path. As the working directory is given, no
  // note about relative mounts is expected on either host.
  const DosboxPathBases windows{"C:\\Users\\sysop", "C:\\DOSBOX\\CONF", "C:\\DOSBOX", HostPathStyle::kWindows};
  const DosboxPathBases posix{"/home/sysop", "/etc/dosbox", "/srv/dosbox", HostPathStyle::kPosix};
  // Takes the path as the configuration has it, not the cleaned one, so the note for "C:\My
  // BBS\FILES\" keeps its last separator and the maintainer of the configuration can find the text
  // again.
  const auto windows_path = [](const std::string& written, char drive) {
    return "mount skipped: " + written + " is a path written for DOSBox on Windows; set ZUNDRAL_DRIVE_" + drive +
           " to the directory of drive " + drive + ": on this system";
  };
  // What Windows paths become: "C:/DOSBOX/BBS" gets backslashes, and "C:\My BBS\FILES\" loses its
  // last separator, but "c:\" keeps it because it is the root. "..\FILES" is joined to C:\DOSBOX
  // with its ".." left in place. "\BBS" has no drive letter and takes that of the working
  // directory, giving C:\BBS. "D:BBS" would need the current directory of D:, so it maps nothing
  // on either host, with different notes.
  const std::vector<HostCase> cases = {
      {"drive-letter paths, with either separator, quoted, with blanks",
       "mount c C:\\DOSBOX\\BBS\nmount d \"C:/DOSBOX/BBS\"\nmount e \"C:\\My BBS\\FILES\\\" -t cdrom\nmount f c:\\\n",
       {{'C', "C:\\DOSBOX\\BBS"}, {'D', "C:\\DOSBOX\\BBS"}, {'E', "C:\\My BBS\\FILES"}, {'F', "c:\\"}},
       {},
       {},
       {{2, windows_path("C:\\DOSBOX\\BBS", 'C')},
        {3, windows_path("C:/DOSBOX/BBS", 'D')},
        {4, windows_path("C:\\My BBS\\FILES\\", 'E')},
        {5, windows_path("c:\\", 'F')}}},
      {"relative directories start in DOSBox's working directory",
       "mount c BBS\nmount d ..\\FILES\nmount e \\BBS\nmount f .\n",
       {{'C', "C:\\DOSBOX\\BBS"}, {'D', "C:\\DOSBOX\\..\\FILES"}, {'E', "C:\\BBS"}, {'F', "C:\\DOSBOX"}},
       {{'C', "/srv/dosbox/BBS"}, {'F', "/srv/dosbox"}},
       {},
       {{3, windows_path("..\\FILES", 'D')}, {4, windows_path("\\BBS", 'E')}}},
      {"~ is the home directory (the profile folder on Windows)",
       "mount c ~\nmount d ~\\FILES\nmount e ~/BBS\n",
       {{'C', "C:\\Users\\sysop"}, {'D', "C:\\Users\\sysop\\FILES"}, {'E', "C:\\Users\\sysop\\BBS"}},
       {{'C', "/home/sysop"}, {'E', "/home/sysop/BBS"}},
       {},
       {{3, windows_path("~\\FILES", 'D')}}},
      {"network paths map; a path relative to another drive's directory does not",
       "mount c \\\\server\\bbs\nmount d D:BBS\n",
       {{'C', "\\\\server\\bbs"}},
       {},
       {{3,
         "mount skipped: D:BBS is relative to the current directory of drive D:, which is not known; set "
         "ZUNDRAL_DRIVE_D to the directory of drive D: on this system"}},
       {{2, windows_path("\\\\server\\bbs", 'C')}, {3, windows_path("D:BBS", 'D')}}},
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Both parses treat each path as a directory, so differences between them come from the bases
    // and the path style alone.
    const DosboxDrives on_windows = Parse("[autoexec]\n" + c.autoexec, windows, kAllDirectories);
    EXPECT_EQ(DirectoriesOf(on_windows.drives), c.on_windows);
    EXPECT_EQ(on_windows.notes, c.windows_notes);
    const DosboxDrives on_posix = Parse("[autoexec]\n" + c.autoexec, posix, kAllDirectories);
    EXPECT_EQ(DirectoriesOf(on_posix.drives), c.on_posix);
    EXPECT_EQ(on_posix.notes, c.posix_notes);
  }
}

// On Windows the configuration's folder and the working directory are
// Windows paths too, and DOSBox's stat() is the host's.
TEST(DosboxConfig, AWindowsConfigurationIsReadWithWindowsPaths) {
  FakeHostFileSystem fs;
  fs.AddFile("C:\\DOSBOX\\dosbox.conf", "[autoexec]\nmount c BBS\nmount c C:\\BBS\nmount d \\FILES\n");
  fs.AddDirectory("C:\\BBS");
  fs.AddDirectory("C:\\FILES");
  // The empty fourth argument leaves DOSBox's working directory unknown, so "BBS" starts at the
  // configuration's folder, C:\DOSBOX, and "\FILES" takes its drive letter and becomes C:\FILES.
  const Result<DosboxDrives, DosboxConfigError> read =
      ReadDosboxConfig(fs, "C:\\DOSBOX\\dosbox.conf", "C:\\Users\\sysop", "", HostPathStyle::kWindows);
  ASSERT_TRUE(read.ok());
  // C:\DOSBOX\BBS does not exist: DOSBox refuses that mount, and C: is
  // free for the next one.
  EXPECT_EQ(DirectoriesOf(read->drives), (Directories{{'C', "C:\\BBS"}, {'D', "C:\\FILES"}}));
  EXPECT_EQ(read->notes, (std::vector<DosboxNote>{
                             {2,
                              "relative mount directories are taken from C:\\DOSBOX, the configuration's directory; "
                              "set --dosbox-dir or ZUNDRAL_DOSBOX_DIR to DOSBox's working directory if DOSBox is "
                              "started elsewhere"},
                             {2, "mount skipped: C:\\DOSBOX\\BBS does not exist; DOSBox refuses the mount"}}));
  EXPECT_EQ(read->drives.at('C').source, "C:\\DOSBOX\\dosbox.conf:3: mount c C:\\BBS: C:\\BBS");
}

TEST(DosboxConfig, AConfiguredDriveIsNamedByFileLineAndDirectory) {
  const DosboxDrives parsed =
      Parse("[autoexec]\r\nmount c /srv/c\r\n  @MOUNT D \"/srv/my bbs\" -freesize 10 \r\nmount e files\r\n", kBases,
            kAllDirectories);
  std::map<char, std::string> sources;
  for (const auto& [drive, mapping] : parsed.drives) sources[drive] = mapping.source;
  // The command loses its leading blanks, its "@", its trailing blank and the CR, but keeps its
  // letter case, quotes and options, so it can be found in the file by its text. The directory
  // that follows is the resolved one, without quotes and, for E:, made absolute.
  EXPECT_EQ(sources, (std::map<char, std::string>{
                         {'C', kFile + ":2: mount c /srv/c: /srv/c"},
                         {'D', kFile + ":3: MOUNT D \"/srv/my bbs\" -freesize 10: /srv/my bbs"},
                         {'E', kFile + ":4: mount e files: /etc/dosbox/files"},
                     }));
}

// A file saved with a UTF-8 byte-order mark: DOSBox reads the mark as part
// of line 1, so "[autoexec]" there is no section header and nothing is
// mounted, as in DOSBox; a note names the mark. Before a comment it hides
// nothing and is not named. A mount's directory is named without detours.
TEST(DosboxConfig, AByteOrderMarkIsReadAsDosboxReadsItAndNamed) {
  // A hex escape in a C++ literal takes in each hex digit that follows it. "[" here and "#" in the
  // next text are none, so the escapes end where they should; a letter from a to f in that place
  // would change the last byte.
  const DosboxDrives marked = Parse("\xEF\xBB\xBF[autoexec]\r\nmount c /srv/c\r\n", kBases, kAllDirectories);
  EXPECT_TRUE(marked.drives.empty());
  EXPECT_EQ(marked.notes,
            (std::vector<DosboxNote>{{1,
                                      "the file begins with a UTF-8 byte-order mark, so DOSBox does not take "
                                      "[autoexec] as a section header; save it without the mark (as ANSI, or "
                                      "UTF-8 without BOM)"}}));
  const DosboxDrives commented =
      Parse("\xEF\xBB\xBF# mine\n[autoexec]\nmount c /srv/bbs/./c/../c\n", kBases, kAllDirectories);
  EXPECT_TRUE(commented.notes.empty());
  // Ends the test with a plain failure if the drive is missing; at() would throw instead.
  ASSERT_TRUE(commented.drives.contains('C'));
  EXPECT_EQ(commented.drives.at('C').source, kFile + ":3: mount c /srv/bbs/./c/../c: /srv/bbs/c");
}

// The lines the path translator warns with when a configured drive cannot
// be used.
// A mounted directory that was there when the configuration was read, but
// is gone or replaced when the drive is used.
TEST(DosboxConfig, AnUnusableConfiguredDriveIsReportedWithFileAndLine) {
  // Parsing and use see different hosts here. Parse is told that each path is a directory, so both
  // mounts are accepted, while the translator asks this file system, where /srv/file is a file and
  // /srv/missing was not added.
  FakeHostFileSystem fs;
  fs.AddFile("/srv/file");
  // "/srv/" and 5000 letters make the 5005 bytes that the warning reports.
  const std::string long_directory = "/srv/" + std::string(5000, 'a');
  DosboxDrives parsed = Parse("[autoexec]\nmount c /srv/missing\nmount d /srv/file\n", kBases, kAllDirectories);
  // DOSBox cuts a line to 4095 characters, so only a drive variable can
  // name a directory this long; it is warned of in the same words.
  parsed.drives['E'] = DriveMapping{long_directory, kFile + ":4: mount e " + long_directory + ": " + long_directory};
  std::vector<std::string> warnings;
  // The callback writes to the vector by reference, so the vector is declared first and outlives
  // the translator.
  DosPathTranslator paths(fs, parsed.drives, [&](const std::string& line) { warnings.push_back(line); });
  // Each drive is used once and gives one warning, in the order of the paths. That the failure is
  // a refused translation, and not only a warning, is checked here as well.
  for (const char* path : {"C:\\X", "D:\\X", "E:\\X"}) EXPECT_FALSE(paths.Translate(path).ok());
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "zundral: " + kFile +
                              ":2: mount c /srv/missing: /srv/missing does not exist; drive C: is "
                              "taken as not mapped",
                          "zundral: " + kFile +
                              ":3: mount d /srv/file: /srv/file is not a directory; drive D: is "
                              "taken as not mapped",
                          "zundral: " + kFile + ":4: mount e " + long_directory + ": " + long_directory +
                              " is a name too long (5005 bytes; at most 4095); drive E: is taken as not mapped",
                      }));
}

TEST(DosboxConfig, AFileThatMountsNothingIsReadWithItsNotes) {
  FakeHostFileSystem fs;
  fs.AddFile(kFile, "[autoexec]\nimgmount d /cd.iso\nmount c /c\nmount -u c\nmount e C:\\e\n");
  fs.AddDirectory("/c");
  const Result<DosboxDrives, DosboxConfigError> read = ReadDosboxConfig(fs, kFile, "/home/sysop");
  // A configuration that maps no drive is a success with an empty map. An error is left for a file
  // that could not be read or was not accepted, so a caller can tell the two apart.
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read->drives.empty());
  EXPECT_EQ(read->notes,
            (std::vector<DosboxNote>{
                {2, "imgmount skipped: drives on disk images are not mapped"},
                {5,
                 "mount skipped: C:\\e is a path written for DOSBox on Windows; set ZUNDRAL_DRIVE_E to the "
                 "directory of drive E: on this system"}}));
}

TEST(DosboxConfig, AFileOfExactly1MiBIsRead) {
  FakeHostFileSystem fs;
  std::string text = "[autoexec]\nmount c /c\n";
  // The text ends in a line end before it is filled up, so the padding forms a comment line of its
  // own and the mount line stays as it is. The size is exactly the limit, the largest that is
  // accepted; the case of a file that is too large covers the other side.
  text.resize(kMaxDosboxConfigBytes, '#');
  fs.AddFile(kFile, text);
  fs.AddDirectory("/c");
  const Result<DosboxDrives, DosboxConfigError> read = ReadDosboxConfig(fs, kFile, "/home/sysop");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(DirectoriesOf(read->drives), (Directories{{'C', "/c"}}));
}

TEST(DosboxConfig, RelativeFileAndDosboxDirectoryStartAtTheCurrentDirectory) {
  FakeHostFileSystem fs;
  fs.AddFile("/srv/bbs/dosbox.conf", "[autoexec]\nmount c c\n");
  fs.AddDirectory("/srv/bbs/c");
  // A directory named c exists in both places, so the result depends on where the relative path
  // starts and not on which candidate happens to exist.
  fs.AddDirectory("/srv/bbs/run/c");
  fs.SetCurrentDirectory("/srv/bbs");
  const Result<DosboxDrives, DosboxConfigError> without = ReadDosboxConfig(fs, "dosbox.conf", "/home/sysop");
  ASSERT_TRUE(without.ok());
  EXPECT_EQ(DirectoriesOf(without->drives), (Directories{{'C', "/srv/bbs/c"}}));
  // The file is named as the caller gave it, while the mount's directory is absolute. A relative
  // file name must therefore be completed for the join, but not in the text shown.
  EXPECT_EQ(without->drives.at('C').source, "dosbox.conf:2: mount c c: /srv/bbs/c");
  // Stops the test if there is no note, since the next line reads the first one.
  ASSERT_EQ(without->notes.size(), 1u);
  EXPECT_TRUE(without->notes[0].text.starts_with("relative mount directories are taken from /srv/bbs, "));

  // "run" is itself relative and is completed from the current directory to /srv/bbs/run. Because
  // DOSBox's directory is now given, C: moves there and the note about relative mounts is gone.
  const Result<DosboxDrives, DosboxConfigError> with = ReadDosboxConfig(fs, "dosbox.conf", "/home/sysop", "run");
  ASSERT_TRUE(with.ok());
  EXPECT_EQ(DirectoriesOf(with->drives), (Directories{{'C', "/srv/bbs/run/c"}}));
  EXPECT_TRUE(with->notes.empty());
}

TEST(DriveMap, AnExplicitDriveVariableWinsOverTheConfiguration) {
  // One variable for each way out: a value that counts, an empty value that has to behave like an
  // unset one, and a name with two letters at the end that must not be read as drive D.
  const MapEnvironment real({{"ZUNDRAL_DRIVE_C", "/explicit/c"}, {"ZUNDRAL_DRIVE_E", ""}, {"ZUNDRAL_DRIVE_DD", "/x"}});
  const DriveMap configured{{'C', {"/conf/c", "conf C"}}, {'D', {"/conf/d", "conf D"}}, {'E', {"/conf/e", "conf E"}}};
  // The first map wins and the second only fills the letters it lacks, so the order of the
  // arguments decides. Swapped, C: would come from the configuration.
  const DriveMap drives = WithDrivesOf(DriveMapFromVariables(real), configured);
  // C set explicitly wins; D only in the configuration; E set but empty maps
  // nothing, so the configuration's; ZUNDRAL_DRIVE_DD is no drive variable.
  EXPECT_EQ(DirectoriesOf(drives), (Directories{{'C', "/explicit/c"}, {'D', "/conf/d"}, {'E', "/conf/e"}}));
  // The source travels with its mapping through the merge. Here it has the form of a variable and
  // its value, so a later warning can name the setting that has to be changed.
  EXPECT_EQ(drives.at('C').source, "ZUNDRAL_DRIVE_C=/explicit/c");
  EXPECT_EQ(drives.at('D').source, "conf D");
  // The map handed on to a started program.
  EXPECT_EQ(DriveVariables(drives),
            (std::map<std::string, std::string>{
                {"ZUNDRAL_DRIVE_C", "/explicit/c"}, {"ZUNDRAL_DRIVE_D", "/conf/d"}, {"ZUNDRAL_DRIVE_E", "/conf/e"}}));
}

}  // namespace
}  // namespace zundral
