/*
 * Runs a real child program through the Windows runner and checks what goes in and what comes
 * back. The child is the 4DOS.COM from the build tree, found from the test program's own path.
 * Command tails travel as raw bytes, the environment as a block of UTF-8 entries, and the result
 * is either a ProgramEnd or an errno. Other tests look at the check before a start, the command
 * line and the environment block by themselves.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>

#include "command_tail/command_tail.h"
#include "os/win32_host_file_system.h"
#include "os/win32_process.h"
#include "os/win32_program_runner.h"
#include "os/win32_text.h"
#include "win32_temp_directory.h"

namespace zundral {
namespace {

// The stand-in built beside the test programs' tree: <build>\4DOS.COM,
// this program being <build>\tests\windows\windows_tests.exe.
std::string BuiltShell() {
  wchar_t own[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH);
  // The three steps up drop windows_tests.exe, then windows, then tests, leaving the build
  // directory.
  const std::filesystem::path build =
      std::filesystem::path(std::wstring(own, length)).parent_path().parent_path().parent_path();
  return Utf8FromWide((build / L"4DOS.COM").wstring());
}

TEST(Win32ProgramRunnerTest, TheShellGetsTheTailByteForByteAndTheEnvironment) {
  test::Win32TempDirectory dir;
  dir.Write("CAFE.ZIP", "");
  Win32ProgramRunner runner;
  // Drive Q: reaches the shell only through the environment block given.
  const EnvironmentBlock environment = Win32Environment().WithVariables({{"ZUNDRAL_DRIVE_Q", dir.Path()}});
  // Code page 437 bytes: \x82 is é, \xB0 is ░.
  const std::string tail = BuildDescribeCommandTail("C:\\4DOS", "Q:\\CAFE.ZIP", "Caf\x82 \xB0\xB1\xB2 logos");
  Result<ProgramEnd, Errno> ended = runner.Run(BuiltShell(), tail, environment);
  ASSERT_TRUE(ended.ok()) << ended.error().value;
  EXPECT_EQ(ended->kind, ProgramEnd::Kind::kExited);
  EXPECT_EQ(ended->value, 0);
  // The description must be in the file as the same code page 437 bytes; a conversion to UTF-8 on
  // the way would change them.
  EXPECT_EQ(dir.Read("descript.ion"), "CAFE.ZIP Caf\x82 \xB0\xB1\xB2 logos\r\n");
}

TEST(Win32ProgramRunnerTest, TheExitCodeComesBack) {
  Win32ProgramRunner runner;
  Result<ProgramEnd, Errno> ended = runner.Run(BuiltShell(), "/C NOSUCHCOMMAND", Win32Environment().WithVariables({}));
  ASSERT_TRUE(ended.ok());
  EXPECT_EQ(ended->kind, ProgramEnd::Kind::kExited);
  // The shell started and ended by itself, so its failure is an exit code and not an Errno.
  EXPECT_EQ(ended->value, 1);
  // Here nothing could be started, so the result is an Errno and there is no ProgramEnd.
  EXPECT_EQ(runner.Run("C:\\no\\such\\4DOS.COM", "", {}).error(), Errno{ENOENT});
}

TEST(Win32ProgramRunnerTest, OnlyWindowsProgramsForThisMachineAreRunnable) {
  test::Win32TempDirectory dir;
  Win32ProgramRunner runner;
  EXPECT_TRUE(runner.CheckRunnable(BuiltShell()).ok());
  // A DOS .COM program: machine code without any header.
  const std::string dos_com = dir.Write("4DOS.COM", std::string("\xB4\x09\xBA\x09\x01\xCD\x21\xCD\x20", 9));
  EXPECT_EQ(runner.CheckRunnable(dos_com).error(), Errno{ENOEXEC});
  // A DOS .EXE: "MZ" without a PE header behind it.
  const std::string dos_exe = dir.Write("OLD.EXE", "MZ" + std::string(100, '\0'));
  // The file has 102 bytes, enough for the whole 64-byte DOS header. Its offset to a PE header is
  // zero, which leads back to "MZ" and not to a PE signature.
  EXPECT_EQ(runner.CheckRunnable(dos_exe).error(), Errno{ENOEXEC});
  EXPECT_EQ(runner.CheckRunnable(dir / "MISSING.COM").error(), Errno{ENOENT});
}

TEST(Win32ProgramRunnerTest, TheCommandLineQuotesOnlyTheProgram) {
  // The program's path holds a blank and needs quotes. The tail has quotes of its own and must
  // follow unchanged, without escapes.
  EXPECT_EQ(CommandLineForCreateProcess("C:\\Program Files\\z\\4DOS.COM", "/L:C:\\4DOS /C DESCRIBE \"A B\" \"d\""),
            std::wstring(L"\"C:\\Program Files\\z\\4DOS.COM\" /L:C:\\4DOS /C DESCRIBE \"A B\" \"d\""));
}

TEST(Win32EnvironmentTest, VariablesReplaceTheirNameInAnyCase) {
  ::SetEnvironmentVariableW(L"Zundral_Test_Variable", L"old");
  const EnvironmentBlock block = Win32Environment().WithVariables({{"ZUNDRAL_TEST_VARIABLE", "n\xC3\xA9w"}});
  // Either spelling counts, so a total of 1 shows that the old entry was replaced and not joined
  // by a second one.
  EXPECT_EQ(std::count_if(block.begin(), block.end(),
                          [](const std::string& entry) {
                            return entry.starts_with("Zundral_Test_Variable") ||
                                   entry.starts_with("ZUNDRAL_TEST_VARIABLE");
                          }),
            1);
  EXPECT_NE(std::find(block.begin(), block.end(), "ZUNDRAL_TEST_VARIABLE=n\xC3\xA9w"), block.end());
  // The block is a separate copy: the process still has the old value, found here under a third
  // spelling.
  EXPECT_EQ(Win32Environment().Get("zundral_test_variable"), "old");
  EXPECT_EQ(Win32Environment().Get("ZUNDRAL_NO_SUCH_VARIABLE"), std::nullopt);
  ::SetEnvironmentVariableW(L"Zundral_Test_Variable", nullptr);
}

}  // namespace
}  // namespace zundral
