#include <gtest/gtest.h>
#include <windows.h>

#include "dos/dos_path.h"
#include "os/win32_host_file_system.h"
#include "os/win32_text.h"
#include "win32_temp_directory.h"

namespace zundral {
namespace {

// DOS paths with Windows host paths, on the real file system.
struct WindowsPaths {
  test::Win32TempDirectory dir;
  Win32HostFileSystem fs;
  std::vector<std::string> warnings;

  DosPathTranslator Translator(DriveMap drives = {}, AnsiCodePageCharacters ansi = {}) {
    return DosPathTranslator(
        fs, std::move(drives), [this](const std::string& line) { warnings.push_back(line); }, HostPathStyle::kWindows,
        {}, std::move(ansi));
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

// A listing's byte 0x82 ("é" in code page 437) names the file that DOS
// programs on Windows make of it: DOSBox Staging and a DOS box of Windows
// name it U+00E9, DOSBox 0.74 (the ANSI file functions) the ANSI code
// page's character for 0x82 (U+201A in code page 1252). The first wins
// when both are there; a file whose name holds U+FFFD is never it.
TEST(Win32DosPathTest, ACodePage437NameIsFoundUnderTheNamesDosProgramsGiveIt) {
  WindowsPaths p;
  const AnsiCodePageCharacters ansi = AnsiCodePageOfThisProcess();
  const std::string ansi_e = ansi[0x82 - 0x80];
  ASSERT_FALSE(ansi_e.empty());
  const std::string unicode_e = "\xC3\xA9";
  p.dir.Write("c/STAGING/CAF" + unicode_e + ".ZIP", "");
  p.dir.Write("c/DOSBOX/CAF" + ansi_e + ".ZIP", "");
  p.dir.Write("c/BOTH/CAF" + ansi_e + ".ZIP", "");
  p.dir.Write("c/BOTH/CAF" + unicode_e + ".ZIP", "");
  p.dir.Write("c/CAF" + unicode_e + "S/X.ZIP", "");
  p.dir.Write("c/REPLACED/CAF\xEF\xBF\xBD.ZIP", "");
  const std::string drive_c = p.fs.CanonicalPath(p.dir / "c").value();
  DosPathTranslator translator = p.Translator({{'C', DriveMapping{drive_c, "ZUNDRAL_DRIVE_C"}}}, ansi);
  EXPECT_EQ(translator.Translate("C:\\STAGING\\CAF\x82.ZIP").value(), drive_c + "\\STAGING\\CAF" + unicode_e + ".ZIP");
  EXPECT_EQ(translator.Translate("c:\\dosbox\\caf\x82.zip").value(), drive_c + "\\DOSBOX\\CAF" + ansi_e + ".ZIP");
  EXPECT_EQ(translator.Translate("C:\\BOTH\\CAF\x82.ZIP").value(), drive_c + "\\BOTH\\CAF" + unicode_e + ".ZIP");
  EXPECT_EQ(translator.Translate("C:\\CAF\x82S\\X.ZIP").value(), drive_c + "\\CAF" + unicode_e + "S\\X.ZIP");
  EXPECT_EQ(translator.Translate("C:\\REPLACED\\CAF\x82.ZIP").error(), DosError::kFileNotFound);
  // Not even the host file system takes the stray byte for U+FFFD.
  EXPECT_EQ(p.fs.Stat(drive_c + "\\REPLACED\\CAF\x82.ZIP"), EntryKind::kNone);
  EXPECT_TRUE(p.warnings.empty());
}

// A letter that no variable maps and Windows has no drive for: named with
// what would map it, as on Linux.
TEST(Win32DosPathTest, AMissingWindowsDriveIsNamedWithTheHint) {
  WindowsPaths p;
  char missing = 0;
  for (char letter = 'Q'; letter <= 'Y' && !missing; ++letter)
    if (p.fs.Stat(std::string{letter, ':', '\\'}) == EntryKind::kNone) missing = letter;
  ASSERT_NE(missing, 0);
  DosPathTranslator translator = p.Translator();
  EXPECT_EQ(translator.Translate(std::string{missing, ':', '\\'} + "X").error(), DosError::kInvalidDrive);
  ASSERT_EQ(p.warnings.size(), 1u);
  EXPECT_EQ(p.warnings[0], std::string("zundral: drive ") + missing + ": does not exist; set ZUNDRAL_DRIVE_" + missing +
                               " to its directory or name the board's DOSBox configuration with --dosbox-conf");
}

}  // namespace
}  // namespace zundral
