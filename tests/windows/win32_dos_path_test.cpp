/*
 * Translates DOS paths to Windows host paths on real files in a temporary directory. WindowsPaths
 * supplies the directory and the file system, and collects the warnings of the translators it
 * makes. The tests go from unmapped letters through mapped ones to paths without a drive, which
 * depend on the current directory of the process.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "dos/dos_path.h"
#include "os/win32_host_file_system.h"
#include "win32_temp_directory.h"

namespace zundral {
namespace {

// DOS paths with Windows host paths, on the real file system.
struct WindowsPaths {
  test::Win32TempDirectory dir;
  Win32HostFileSystem fs;
  std::vector<std::string> warnings;

  // The warning callback keeps a pointer to this object, so a translator must not outlive the
  // WindowsPaths that made it.
  DosPathTranslator Translator(DriveMap drives = {}) {
    return DosPathTranslator(
        fs, std::move(drives), [this](const std::string& line) { warnings.push_back(line); }, HostPathStyle::kWindows);
  }
  // The directory's canonical path, which begins with its drive ("C:\...").
  std::string Canonical() { return fs.CanonicalPath(dir.Path()).value(); }
};

TEST(Win32DosPathTest, AnUnmappedLetterIsTheHostDrive) {
  WindowsPaths p;
  p.dir.Write("FILES/UTILS/PAKIT.EXE", "");
  DosPathTranslator translator = p.Translator();
  // The temporary directory may be spelled in another way than on disk; the canonical form gives a
  // base that the result can be compared with.
  const std::string base = p.Canonical();
  Result<std::string, DosError> found = translator.Translate(base + "\\FILES\\UTILS\\PAKIT.EXE");
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value(), base + "\\FILES\\UTILS\\PAKIT.EXE");
  EXPECT_TRUE(p.warnings.empty());
}

TEST(Win32DosPathTest, AMappedLetterIsItsDirectoryAndDotDotStopsAtItsRoot) {
  WindowsPaths p;
  p.dir.Write("c/BBS/STATUS.DAT", "");
  const std::string drive_c = p.dir / "c";
  // The mapping ends in a backslash, yet the results below must not show a doubled separator.
  DosPathTranslator translator = p.Translator({{'C', DriveMapping{drive_c + "\\", "ZUNDRAL_DRIVE_C"}}});
  EXPECT_EQ(translator.Translate("C:\\BBS\\STATUS.DAT").value(), drive_c + "\\BBS\\STATUS.DAT");
  // The name as it stands on disk, whatever case the DOS path gives it.
  EXPECT_EQ(translator.Translate("c:\\..\\..\\bbs\\status.dat").value(), drive_c + "\\BBS\\STATUS.DAT");
  // A mapping must be a Windows absolute path.
  DosPathTranslator relative = p.Translator({{'D', DriveMapping{"files", "ZUNDRAL_DRIVE_D=files"}}});
  EXPECT_EQ(relative.Translate("D:\\X").error(), DosError::kInvalidDrive);
  // Both translators report to the same list, so a count of one also shows that the first mapping
  // raised no warning.
  ASSERT_EQ(p.warnings.size(), 1u);
  EXPECT_EQ(p.warnings[0], "zundral: ZUNDRAL_DRIVE_D=files is not an absolute path; drive D: is taken as not mapped");
}

TEST(Win32DosPathTest, APathWithoutADriveIsOnTheCurrentDrive) {
  WindowsPaths p;
  p.dir.Write("c/BBS/GFILES/UPLOADS.DAT", "");
  p.dir.Write("c/FILES/X.ZIP", "");
  // Canonical, to agree with the form in which the current directory is reported.
  const std::string drive_c = p.fs.CanonicalPath(p.dir / "c").value();
  wchar_t saved[MAX_PATH];
  ::GetCurrentDirectoryW(MAX_PATH, saved);
  // The current directory belongs to the whole process. It is put back before the expectations,
  // and before the temporary directory is removed, which Windows would refuse while it is current.
  ASSERT_TRUE(::SetCurrentDirectoryW(p.dir.Native("c/BBS").c_str()));
  DosPathTranslator translator = p.Translator({{'C', DriveMapping{drive_c, "ZUNDRAL_DRIVE_C"}}});
  // The current directory is BBS below the mapping of C:, so this path starts at C:\BBS, while the
  // next one, with its leading backslash, starts at C:\.
  const Result<std::string, DosError> relative = translator.Translate("GFILES\\UPLOADS.DAT");
  const Result<std::string, DosError> from_root = translator.Translate("\\FILES\\X.ZIP");
  ::SetCurrentDirectoryW(saved);
  EXPECT_EQ(relative.value(), drive_c + "\\BBS\\GFILES\\UPLOADS.DAT");
  EXPECT_EQ(from_root.value(), drive_c + "\\FILES\\X.ZIP");
}

}  // namespace
}  // namespace zundral
