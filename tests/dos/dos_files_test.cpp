/*
 * Checks how DOS file names are looked up, opened and read through DosFiles on a fake host file
 * system. A name goes through the DosPathTranslator, which maps the drive and finds the host
 * spelling, and DosFiles then tests for the entry, opens it or returns its host path. Both objects
 * send their messages to the same warnings list, so the tests can check which failures are
 * reported, in what words and how often. Failures of the host are planted in the fake per path,
 * before the call under test.
 */
#include "dos/dos_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_host_file_system.h"
#include "tests/support/map_environment.h"

namespace zundral {
namespace {

using test::FakeHostFileSystem;
using test::MapEnvironment;

// Drive C: is /srv/dos/c; the current directory is the BBS main directory.
class DosFilesTest : public ::testing::Test {
 protected:
  DosFilesTest() { fs.SetCurrentDirectory("/home/sysop/bbs"); }

  // Declaration order matters: paths is built from fs and env, and files from paths and fs, so
  // each must come after what it uses. The constructor body runs after all of them, so the current
  // directory is set only once the translator exists.
  FakeHostFileSystem fs;
  MapEnvironment env{{{"ZUNDRAL_DRIVE_C", "/srv/dos/c"}}};
  std::vector<std::string> warnings;
  DosPathTranslator paths{fs, DriveMapFromVariables(env),
                          [this](const std::string& line) { warnings.push_back(line); }};
  DosFiles files{paths, fs, [this](const std::string& line) { warnings.push_back(line); }};
};

TEST_F(DosFilesTest, FileExistsFindsEntriesOfAnyKind) {
  fs.AddFile("/srv/dos/c/4DOS/4DOS.COM", "c");
  fs.AddFile("/srv/dos/c/4DOS/4dos.exe", "e");
  fs.AddFile("/srv/dos/c/4DOS/.hidden", "h");
  fs.AddDirectory("/srv/dos/c/SHELLDIR/4DOS.COM");  // a directory counts as the file
  fs.AddOther("/srv/dos/c/LINKED/4DOS.COM");        // so does a dangling link
  // A pattern has to match the whole name. In this directory neither "4DOS.EXE.BAK" nor
  // "X4DOS.EXE" may satisfy "4DOS*.EXE", which a match on only part of the name would allow.
  fs.AddFile("/srv/dos/c/BAKONLY/4DOS.COM", "c");
  fs.AddFile("/srv/dos/c/BAKONLY/4DOS.EXE.BAK", "b");
  fs.AddFile("/srv/dos/c/BAKONLY/X4DOS.EXE", "x");
  // The target of the relative names. Only a .COM is here, so "4DOS\4DOS*.EXE" must come out false
  // even though drive C: has a 4dos.exe in its own 4DOS directory.
  fs.AddFile("/home/sysop/bbs/4DOS/4DOS.COM", "c");
  // The current directory lies outside drive C:, so "\4DOS.COM" is taken from the host root and
  // finds this file.
  fs.AddFile("/4DOS.COM", "c");

  struct Case {
    const char* name;
    bool exists;
  } cases[] = {
      {"C:\\4DOS\\4DOS.COM", true},
      {"c:\\4dos\\4dos.com", true},
      {"C:\\4DOS\\4DOS*.EXE", true},
      {"C:\\4DOS\\*.*", true},
      {"C:\\4DOS\\.HIDDEN", true},
      {"C:\\4DOS\\4DOS.BAT", false},
      {"C:\\4DOS\\4DOS*.COM", true},
      {"C:\\SHELLDIR\\4DOS.COM", true},
      {"C:\\SHELLDIR\\4DOS.*", true},
      {"C:\\LINKED\\4DOS.COM", true},
      {"C:\\BAKONLY\\4DOS*.EXE", false},
      {"C:\\BAKONLY\\4DOS.COM", true},
      // A directory component is a name, never a pattern.
      {"C:\\4D*\\4DOS.COM", false},
      {"C:\\4DO?\\4DOS.COM", false},
      {"C:\\NODIR\\4DOS.COM", false},
      {"C:\\NODIR\\4DOS*.EXE", false},
      {"4DOS\\4DOS.COM", true},
      {"4DOS\\4DOS*.EXE", false},
      {"\\4DOS.COM", true},
      {"\\4DOS*.EXE", false},
      {"D:\\4DOS\\4DOS.COM", false},
      {"D:\\4DOS\\4DOS*.EXE", false},
  };
  for (const auto& c : cases) EXPECT_EQ(files.FileExists(c.name), c.exists) << c.name;
  // Two names in the table are on drive D:, yet one line is expected: an unmapped drive is
  // reported once, not once per look-up. The comparison also shows that the plain misses on C:
  // give no warning.
  EXPECT_EQ(warnings, std::vector<std::string>{"zundral: drive D: is not mapped; set ZUNDRAL_DRIVE_D to its directory "
                                               "or name the board's DOSBox configuration with --dosbox-conf"});
}

TEST_F(DosFilesTest, FileExistsWithoutCutAtSeventyNineCharacters) {
  // "C:\" and a 71-character directory make 74 characters: a cut at 79 would
  // leave "...\4DOS" of every name below.
  fs.AddFile("/srv/dos/c/" + std::string(71, 'S') + "/4DOS.COM", "c");
  fs.AddFile("/srv/dos/c/" + std::string(71, 'S') + "/4DOS.EXE", "e");
  // The trap for a cut name: 74 characters plus "\4DOS" make exactly 79, so a cut "4DOS.BAT" would
  // find this file and wrongly count as existing.
  fs.AddFile("/srv/dos/c/" + std::string(71, 'T') + "/4DOS", "trap");
  EXPECT_TRUE(files.FileExists("C:\\" + std::string(71, 's') + "\\4DOS.COM"));
  EXPECT_TRUE(files.FileExists("C:\\" + std::string(71, 's') + "\\4DOS*.EXE"));
  EXPECT_FALSE(files.FileExists("C:\\" + std::string(71, 't') + "\\4DOS.BAT"));
}

TEST_F(DosFilesTest, FileExistsIsFalseWhenTheDirectoryCannotBeListed) {
  fs.AddFile("/srv/dos/c/LOCKED/4DOS.EXE", "e");
  // The matching file is there, but a pattern can only be answered from the directory's listing;
  // when that fails with EACCES the answer is false.
  fs.FailListing("/srv/dos/c/LOCKED", EACCES);
  EXPECT_FALSE(files.FileExists("C:\\LOCKED\\4DOS*.EXE"));
}

TEST_F(DosFilesTest, FileExistsListsADirectoryOnceForNamesAndPatterns) {
  for (int i = 0; i < 10; ++i) fs.AddFile("/srv/dos/c/FILES/GAME" + std::to_string(i) + ".ZIP", "z");
  // Numbers 0 to 9 exist and 10 to 14 do not, so both hits and misses are asked for, in lower case
  // against upper-case host names.
  for (int i = 0; i < 15; ++i) {
    const std::string name = "C:\\FILES\\game" + std::to_string(i) + ".zip";
    EXPECT_EQ(files.FileExists(name), i < 10) << name;
  }
  EXPECT_TRUE(files.FileExists("C:\\FILES\\GAME*.ZIP"));
  EXPECT_FALSE(files.FileExists("C:\\FILES\\*.ARJ"));
  // Fifteen names and two patterns share a single listing. A listing per miss or per pattern would
  // raise this count.
  EXPECT_EQ(fs.ListCalls("/srv/dos/c/FILES"), 1);
}

TEST_F(DosFilesTest, OpenForReadingGivesDosErrorsAndNamesTheHostsReason) {
  fs.AddFile("/srv/dos/c/BBS/STATUS.DAT", "status");
  fs.AddFile("/srv/dos/c/BBS/LOCKED.DAT", "locked");
  fs.FailOpen("/srv/dos/c/BBS/LOCKED.DAT", EACCES);
  fs.AddFile("/srv/dos/c/BBS/BUSY.DAT", "busy");
  fs.FailOpen("/srv/dos/c/BBS/BUSY.DAT", EMFILE);
  fs.AddFile("/srv/dos/c/BBS/DEEP.DAT", "deep");
  fs.FailOpen("/srv/dos/c/BBS/DEEP.DAT", ENAMETOOLONG);
  fs.AddDirectory("/srv/dos/c/BBS/ADIR");
  fs.AddFile("/srv/dos/c/BBS/FIFO.DAT");
  // This failure is not a system errno but the host layer's own value for an entry that is no
  // regular file; it has its own message and reaches the DOS side as access denied.
  fs.FailOpen("/srv/dos/c/BBS/FIFO.DAT", kNotARegularFile.value);

  struct Case {
    const char* name;
    DosError error;
    std::string warning;  // empty: none
  } cases[] = {
      {"C:\\BBS\\STATUS.DAT", DosError::kNone, ""},
      {"c:\\bbs\\status.dat", DosError::kNone, ""},
      // Not found: the report says so, and there is no other reason.
      {"C:\\BBS\\UPLOADS.DAT", DosError::kFileNotFound, ""},
      {"C:\\NOBBS\\STATUS.DAT", DosError::kPathNotFound, ""},
      {"C:\\BBS\\LOCKED.DAT", DosError::kAccessDenied,
       "zundral: cannot open /srv/dos/c/BBS/LOCKED.DAT: Permission denied"},
      {"C:\\BBS\\BUSY.DAT", DosError::kTooManyOpenFiles,
       "zundral: cannot open /srv/dos/c/BBS/BUSY.DAT: Too many open files"},
      {"C:\\BBS\\DEEP.DAT", DosError::kNameTooLong, "zundral: cannot open /srv/dos/c/BBS/DEEP.DAT: File name too long"},
      {"C:\\BBS\\ADIR", DosError::kAccessDenied, "zundral: /srv/dos/c/BBS/ADIR is a directory and is not read"},
      {"C:\\BBS\\FIFO.DAT", DosError::kAccessDenied,
       "zundral: /srv/dos/c/BBS/FIFO.DAT is not a regular file (a FIFO, a device or a socket) and is not read"},
      {"D:\\BBS\\STATUS.DAT", DosError::kInvalidDrive,
       "zundral: drive D: is not mapped; set ZUNDRAL_DRIVE_D to its directory or name the board's DOSBox "
       "configuration with --dosbox-conf"},
  };
  for (const auto& c : cases) {
    // Clearing for each case lets the comparison below demand exactly the lines of this one open.
    // The translator still remembers drives it has reported, so a second D: case in this table
    // would get no warning.
    warnings.clear();
    Result<std::unique_ptr<HostFile>, DosError> opened = files.OpenForReading(c.name);
    // Success is folded into kNone, so one comparison covers both the cases that open and those
    // that fail.
    EXPECT_EQ(opened.ok() ? DosError::kNone : opened.error(), c.error) << c.name;
    if (opened.ok()) {
      EXPECT_NE(opened.value(), nullptr) << c.name;
    }
    // One line for each open, naming the host path.
    EXPECT_EQ(warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning}) << c.name;
  }
  Result<std::unique_ptr<HostFile>, DosError> opened = files.OpenForReading("C:\\BBS\\STATUS.DAT");
  ASSERT_TRUE(opened.ok());
  // The file was added with the content "status", so its size must be 6; this shows that the
  // opened object belongs to the file that was asked for.
  Result<int64_t, Errno> size = opened.value()->Size();
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size.value(), 6);
}

// A file that opens but whose bytes cannot be read is named once, with the
// system's reason; the reads fail as the host's do.
TEST_F(DosFilesTest, AReadErrorIsNamedOnceWithTheHostsReason) {
  fs.AddFile("/srv/dos/c/BBS/UPLOADS.DAT", std::string(300, 'x'));
  // Reads fail once they go beyond the first 100 of the 300 bytes. Bytes 0 to 49 therefore read
  // well, while 150 bytes from offset 50 would end at 200 and fail.
  fs.FailReadAfter("/srv/dos/c/BBS/UPLOADS.DAT", 100, EIO);
  Result<std::unique_ptr<HostFile>, DosError> opened = files.OpenForReading("C:\\BBS\\UPLOADS.DAT");
  ASSERT_TRUE(opened.ok());
  uint8_t buffer[150];
  Result<size_t, Errno> good = opened.value()->ReadAt(0, std::span(buffer, 50));
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good.value(), 50u);
  EXPECT_TRUE(warnings.empty());
  // The same read is made twice: both attempts must return EIO, but only the first may add a
  // warning. The failed read gives an error, not the 50 good bytes before the bad place.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Result<size_t, Errno> bad = opened.value()->ReadAt(50, std::span(buffer, 150));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), Errno{EIO});
  }
  EXPECT_EQ(warnings, std::vector<std::string>{"zundral: cannot read /srv/dos/c/BBS/UPLOADS.DAT: Input/output error"});
}

// A program is found where the DOS path says, never by a PATH search.
TEST_F(DosFilesTest, HostPathFindsAProgramOnlyWhereItsPathSays) {
  // Near misses for the loop below: the right directory with the wrong extension, and the right
  // name in the current directory and in /usr/bin. A search by name alone, or one that tries other
  // extensions, would find one of them.
  fs.AddFile("/srv/dos/c/4DOS/4DOS.EXE", "e");
  fs.AddFile("/home/sysop/bbs/4DOS.COM", "c");
  fs.AddFile("/usr/bin/4DOS.COM", "c");
  // These fail for different reasons: no such file, no such directory, an unmapped drive, and a
  // relative directory that the current directory does not have.
  const char* programs[] = {"C:\\4DOS\\4DOS.COM", "C:\\NODIR\\4DOS.COM", "D:\\4DOS\\4DOS.COM", "4DOS\\4DOS.COM"};
  for (const char* program : programs) EXPECT_FALSE(files.HostPath(program).ok()) << program;
  // A relative program is taken from the current directory.
  const Result<std::string, DosError> found = files.HostPath("4dos.com");
  ASSERT_TRUE(found.ok());
  // Compared in normal form, so the test fixes which file is found and not how the returned path
  // is spelled.
  EXPECT_EQ(fs.Normalize(found.value()), "/home/sysop/bbs/4DOS.COM");
}

}  // namespace
}  // namespace zundral
