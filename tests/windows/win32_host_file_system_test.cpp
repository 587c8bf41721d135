/*
 * Checks the Windows host file system and the path, error and current-directory helpers around it,
 * mostly on real files in a temporary directory made anew by each test that needs one. Paths go in
 * as UTF-8 with either separator, and what comes back must be the names on disk, canonical drive
 * paths or errno values in place of Win32 codes. The current directory belongs to the whole
 * process, so the two tests that change it put the old one back before their temporary directory
 * goes.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>

#include "os/errno_text.h"
#include "os/host_path.h"
#include "os/win32_error.h"
#include "os/win32_host_file_system.h"
#include "os/win32_process.h"
#include "win32_temp_directory.h"

namespace zundral {
namespace {

TEST(Win32HostFileSystemTest, StatTellsKinds) {
  test::Win32TempDirectory dir;
  Win32HostFileSystem fs;
  dir.Write("FILE.TXT", "x");
  EXPECT_EQ(fs.Stat(dir / "FILE.TXT"), EntryKind::kFile);
  EXPECT_EQ(fs.Stat(dir / "file.txt"), EntryKind::kFile);  // Windows names have no case
  EXPECT_EQ(fs.Stat(dir.Path()), EntryKind::kDirectory);
  EXPECT_EQ(fs.Stat(dir / "MISSING"), EntryKind::kNone);
  // NUL and CON are device names even with a folder before them or an extension after, so neither
  // may pass for a file or for a missing name.
  EXPECT_EQ(fs.Stat(dir / "NUL"), EntryKind::kOther);
  EXPECT_EQ(fs.Stat(dir / "con.txt"), EntryKind::kOther);
  EXPECT_EQ(fs.Stat(""), EntryKind::kNone);
}

TEST(Win32HostFileSystemTest, FindGivesTheNameAsItStandsOnDisk) {
  test::Win32TempDirectory dir;
  Win32HostFileSystem fs;
  dir.Write("keen4.zip", "x");
  dir.Write("Sub/Mixed.Txt", "y");
  const std::optional<FoundEntry> file = fs.Find(dir / "KEEN4.ZIP");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->kind, EntryKind::kFile);
  EXPECT_EQ(file->name, "keen4.zip");
  const std::optional<FoundEntry> sub = fs.Find(dir / "SUB");
  ASSERT_TRUE(sub.has_value());
  EXPECT_EQ(sub->kind, EntryKind::kDirectory);
  EXPECT_EQ(sub->name, "Sub");
  // The name is that of the last component alone, without the folder before it.
  EXPECT_EQ(fs.Find(dir / "sub\\MIXED.TXT")->name, "Mixed.Txt");
  EXPECT_FALSE(fs.Find(dir / "MISSING").has_value());
  // The pattern would match keen4.zip, so a result here would mean that the wildcard had been
  // expanded.
  EXPECT_FALSE(fs.Find(dir / "k*.zip").has_value());  // a look-up, not a search
  EXPECT_EQ(fs.Find(dir / "NUL")->kind, EntryKind::kOther);
  // A drive root has no entry in a parent folder, yet it must be found as a directory.
  EXPECT_EQ(fs.Find("C:\\")->kind, EntryKind::kDirectory);
}

// The Windows host splits host paths at both separators.
TEST(Win32HostFileSystemTest, HostPathsSplitAtBothSeparators) {
  EXPECT_EQ(SplitHostPath("C:\\BBS/FILES\\KEEN4.ZIP"), (HostPathParts{"C:\\BBS/FILES", "KEEN4.ZIP"}));
  // The root keeps its separator, since "C:" alone means the current directory of that drive.
  EXPECT_EQ(SplitHostPath("C:\\KEEN4.ZIP"), (HostPathParts{"C:\\", "KEEN4.ZIP"}));
  EXPECT_EQ(JoinHostPath("C:\\BBS", "x"), "C:\\BBS\\x");
}

TEST(Win32HostFileSystemTest, NamesBeyondAsciiAreUtf8) {
  test::Win32TempDirectory dir;
  Win32HostFileSystem fs;
  const std::string name = "Caf\xC3\xA9 \xE2\x96\x91.TXT";
  dir.Write(name, "abc");
  dir.Write("SUB/INNER", "");
  Result<std::vector<std::string>, Errno> names = fs.ListDirectory(dir.Path());
  ASSERT_TRUE(names.ok());
  // The listing comes in no promised order. It must hold SUB but neither INNER, which is one level
  // down, nor the "." and ".." entries.
  std::sort(names->begin(), names->end());
  EXPECT_EQ(names.value(), (std::vector<std::string>{name, "SUB"}));
  EXPECT_EQ(fs.Stat(dir / name), EntryKind::kFile);
  EXPECT_EQ(fs.ListDirectory(dir / "MISSING").error(), Errno{ENOENT});
}

TEST(Win32HostFileSystemTest, OpensOnlyFilesAndReadsAtOffsets) {
  test::Win32TempDirectory dir;
  Win32HostFileSystem fs;
  dir.Write("DATA.BIN", "0123456789");
  dir.Write("SUB/X", "");
  Result<std::unique_ptr<HostFile>, Errno> file = fs.OpenForReading(dir / "DATA.BIN");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.value()->Size().value(), 10);
  uint8_t buffer[8] = {};
  // The file has 10 bytes, so a read of 8 from offset 6 can give only the last 4.
  Result<size_t, Errno> got = file.value()->ReadAt(6, buffer);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got.value(), 4u);  // short only at the end
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "6789");

  // CreateFileW by default refuses a folder with the same access-denied error as a protected file,
  // so EISDIR has to be told apart from EACCES.
  EXPECT_EQ(fs.OpenForReading(dir / "SUB").error(), Errno{EISDIR});
  EXPECT_EQ(fs.OpenForReading(dir / "MISSING").error(), Errno{ENOENT});
  // Windows itself would open NUL for reading; the refusal keeps devices out.
  EXPECT_EQ(fs.OpenForReading(dir / "NUL").error(), Errno{EACCES});
}

TEST(Win32HostFileSystemTest, CanonicalPathsAreDrivePathsAndMatchTheCurrentDirectory) {
  test::Win32TempDirectory dir;
  Win32HostFileSystem fs;
  dir.Write("SUB/X", "");
  Result<std::string, Errno> canonical = fs.CanonicalPath(dir / "SUB/../SUB");
  ASSERT_TRUE(canonical.ok());
  // In "C:\..." characters 1 and 2 are the colon and the backslash; behind a "\\?\" prefix they
  // would be a backslash and a question mark.
  EXPECT_EQ(canonical.value().substr(1, 2), ":\\") << canonical.value();  // no "\\?\" before it
  EXPECT_EQ(LastPathComponent(canonical.value()), "SUB");

  wchar_t saved[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, saved);
  ASSERT_TRUE(::SetCurrentDirectoryW(dir.Native("SUB").c_str()));
  Result<std::string, Errno> current = fs.CurrentDirectory();
  ::SetCurrentDirectoryW(saved);
  // Checked only once the old directory is back: a failed ASSERT returns at once and would leave
  // the process in SUB, which Windows cannot delete while it is current.
  ASSERT_TRUE(current.ok());
  EXPECT_EQ(current.value(), canonical.value());
  EXPECT_EQ(fs.CanonicalPath(dir / "MISSING").error(), Errno{ENOENT});
}

// -C DIR: the folder becomes the current one, a UTF-8 name included; a
// missing folder and a file fail with the errno values the message names.
TEST(Win32HostFileSystemTest, ChangeCurrentDirectoryTakesAFolderOnly) {
  test::Win32TempDirectory dir;
  Win32HostFileSystem fs;
  const Result<std::string, Errno> before = fs.CurrentDirectory();
  ASSERT_TRUE(before.ok());
  dir.Write("Caf\xc3\xa9 BBS/STATUS.DAT", "x");
  dir.Write("FILE.TXT", "x");
  ASSERT_TRUE(ChangeCurrentDirectory(dir / "Caf\xc3\xa9 BBS").ok());
  // A relative name is found only if the process has really moved.
  EXPECT_EQ(fs.Stat("STATUS.DAT"), EntryKind::kFile);
  const Result<std::string, Errno> now = fs.CurrentDirectory();
  ASSERT_TRUE(now.ok());
  EXPECT_EQ(SplitHostPath(now.value()).name, "Caf\xc3\xa9 BBS");
  const Status<Errno> missing = ChangeCurrentDirectory(dir / "MISSING");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().value, ENOENT);
  const Status<Errno> file = ChangeCurrentDirectory(dir / "FILE.TXT");
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error().value, ENOTDIR);
  // Back to the start before dir is destroyed, as the current folder cannot be deleted.
  ASSERT_TRUE(ChangeCurrentDirectory(before.value()).ok());
}

// A listing that fails where no folder stands is told from one of a folder
// whose names cannot be read: the Win32 errors come as the errno values
// the layers above decide on, and their reasons read as on Linux.
TEST(Win32HostFileSystemTest, ListingErrorsTellAbsenceFromAFolderThatCannotBeSearched) {
  test::Win32TempDirectory dir;
  Win32HostFileSystem fs;
  dir.Write("FILE.TXT", "x");
  for (const std::string& absent : {dir / "MISSING", dir / "FILE.TXT", dir / "NUL"}) {
    const Result<std::vector<std::string>, Errno> listed = fs.ListDirectory(absent);
    ASSERT_FALSE(listed.ok()) << absent;
    // Either value will do, since both say that no folder stands there; EACCES would wrongly tell
    // of a folder that cannot be read.
    EXPECT_TRUE(listed.error() == Errno{ENOENT} || listed.error() == Errno{ENOTDIR}) << absent;
  }
  const struct {
    DWORD win32;
    int errno_value;
    const char* reason;  // where checked
  } cases[] = {
      {ERROR_ACCESS_DENIED, EACCES, "Permission denied"},
      {ERROR_CANT_ACCESS_FILE, EACCES, "Permission denied"},
      {ERROR_CANT_RESOLVE_FILENAME, ELOOP, "Too many levels of symbolic links"},
      {ERROR_CRC, EIO, nullptr},
      {ERROR_PATH_NOT_FOUND, ENOENT, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrnoFromWin32(c.win32), Errno{c.errno_value}) << c.win32;
    if (c.reason) {
      EXPECT_EQ(ErrnoText(Errno{c.errno_value}), c.reason) << c.win32;
    }
  }
}

}  // namespace
}  // namespace zundral
