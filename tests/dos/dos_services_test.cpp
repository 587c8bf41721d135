/*
 * Checks the DOS services that look up files, open them and run programs, against a fake host file
 * system and a fake program runner. DOS names go through paths, which uses the drive variable in
 * env and the current directory of fs. For a program, the translated name then goes to runner,
 * which records the call and returns a queued outcome, or exit code 0 when none is queued. Tests
 * set up entries and failures first, then compare results, recorded calls and warnings.
 */
#include "dos/dos_services.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_host_file_system.h"
#include "tests/support/fake_program_runner.h"
#include "tests/support/map_environment.h"

namespace zundral {
namespace {

using test::FakeHostFileSystem;
using test::FakeProgramRunner;
using test::MapEnvironment;

// Drive C: is /srv/dos/c; the current directory is the BBS main directory.
class DosServicesTest : public ::testing::Test {
 protected:
  // This body runs after paths and dos have been built. The tests therefore rely on the drive
  // variable and the current directory being honoured when set later, not fixed at construction.
  DosServicesTest() {
    env.Set("ZUNDRAL_DRIVE_C", "/srv/dos/c");
    fs.SetCurrentDirectory("/home/sysop/bbs");
  }

  FakeHostFileSystem fs;
  MapEnvironment env;
  std::vector<std::string> warnings;
  // The callback writes to warnings, and dos below takes paths, fs and runner, so this order of
  // declaration also keeps each one constructed before it is used.
  DosPathTranslator paths{fs, env, [this](const std::string& line) { warnings.push_back(line); }};
  FakeProgramRunner runner;
  DosServices dos{paths, fs, runner};
};

TEST_F(DosServicesTest, FileExistsFindsEntriesOfAnyKind) {
  fs.AddFile("/srv/dos/c/4DOS/4DOS.COM", "c");
  // Stored in lower case to show that 4DOS*.EXE matches without regard to case, with * standing
  // for nothing.
  fs.AddFile("/srv/dos/c/4DOS/4dos.exe", "e");
  fs.AddFile("/srv/dos/c/4DOS/.hidden", "h");
  fs.AddDirectory("/srv/dos/c/SHELLDIR/4DOS.COM");   // a directory counts as the file
  fs.AddOther("/srv/dos/c/LINKED/4DOS.COM");         // so does a dangling link
  fs.AddFile("/srv/dos/c/BAKONLY/4DOS.COM", "c");
  // Near misses for 4DOS*.EXE: this name goes on after .EXE, and the next one begins with an X. A
  // match on part of a name would wrongly find them.
  fs.AddFile("/srv/dos/c/BAKONLY/4DOS.EXE.BAK", "b");
  fs.AddFile("/srv/dos/c/BAKONLY/X4DOS.EXE", "x");
  // Serves the relative name, while the entry in the host root serves the one that starts with a
  // backslash. With no .EXE in either place, the matching patterns are false.
  fs.AddFile("/home/sysop/bbs/4DOS/4DOS.COM", "c");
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
  for (const auto& c : cases) EXPECT_EQ(dos.FileExists(c.name), c.exists) << c.name;
  // Two lookups on drive D: produce a single line, and failed lookups on the mapped drive produce
  // none.
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "zundral: drive D: is not mapped; set ZUNDRAL_DRIVE_D to its directory"});
}

TEST_F(DosServicesTest, FileExistsWithoutCutAtSeventyNineCharacters) {
  // "C:\" and a 71-character directory make 74 characters: a cut at 79 would
  // leave "...\4DOS" of every name below.
  fs.AddFile("/srv/dos/c/" + std::string(71, 'S') + "/4DOS.COM", "c");
  // Only the full pattern finds this entry, since a cut at 79 characters drops "*.EXE" and leaves
  // a name that is not in this directory.
  fs.AddFile("/srv/dos/c/" + std::string(71, 'S') + "/4DOS.EXE", "e");
  // This is the name that the .BAT request would shrink to if cut, turning the expected false into
  // true.
  fs.AddFile("/srv/dos/c/" + std::string(71, 'T') + "/4DOS", "trap");
  EXPECT_TRUE(dos.FileExists("C:\\" + std::string(71, 's') + "\\4DOS.COM"));
  EXPECT_TRUE(dos.FileExists("C:\\" + std::string(71, 's') + "\\4DOS*.EXE"));
  EXPECT_FALSE(dos.FileExists("C:\\" + std::string(71, 't') + "\\4DOS.BAT"));
}

TEST_F(DosServicesTest, FileExistsIsFalseWhenTheDirectoryCannotBeListed) {
  fs.AddFile("/srv/dos/c/LOCKED/4DOS.EXE", "e");
  // The file is there and would match, so the false below comes from the failed listing alone.
  // Callers get no separate sign of the failure.
  fs.FailListing("/srv/dos/c/LOCKED", EACCES);
  EXPECT_FALSE(dos.FileExists("C:\\LOCKED\\4DOS*.EXE"));
}

TEST_F(DosServicesTest, FileExistsListsADirectoryOnceForNamesAndPatterns) {
  for (int i = 0; i < 10; ++i) fs.AddFile("/srv/dos/c/FILES/GAME" + std::to_string(i) + ".ZIP", "z");
  for (int i = 0; i < 15; ++i) {
    const std::string name = "C:\\FILES\\game" + std::to_string(i) + ".zip";
    // The names are asked for in lower case but stored in upper case. Numbers 10 to 14 do not
    // exist in either.
    EXPECT_EQ(dos.FileExists(name), i < 10) << name;
  }
  EXPECT_TRUE(dos.FileExists("C:\\FILES\\GAME*.ZIP"));
  EXPECT_FALSE(dos.FileExists("C:\\FILES\\*.ARJ"));
  // Five missing names and two patterns are answered from one listing, which keeps repeated
  // lookups in a large directory cheap.
  EXPECT_EQ(fs.ListCalls("/srv/dos/c/FILES"), 1);
}

TEST_F(DosServicesTest, OpenForReadingGivesDosErrors) {
  fs.AddFile("/srv/dos/c/BBS/STATUS.DAT", "status");
  fs.AddFile("/srv/dos/c/BBS/LOCKED.DAT", "locked");
  // Only the open fails; the name itself still resolves, which separates kAccessDenied from the
  // two not-found errors in the table.
  fs.FailOpen("/srv/dos/c/BBS/LOCKED.DAT", EACCES);
  fs.AddDirectory("/srv/dos/c/BBS/ADIR");

  struct Case {
    const char* name;
    DosError error;
  } cases[] = {
      {"C:\\BBS\\STATUS.DAT", DosError::kNone},
      {"c:\\bbs\\status.dat", DosError::kNone},
      {"C:\\BBS\\UPLOADS.DAT", DosError::kFileNotFound},
      {"C:\\NOBBS\\STATUS.DAT", DosError::kPathNotFound},
      {"C:\\BBS\\LOCKED.DAT", DosError::kAccessDenied},
      {"C:\\BBS\\ADIR", DosError::kAccessDenied},
      {"D:\\BBS\\STATUS.DAT", DosError::kInvalidDrive},
  };
  // A missing last component gives kFileNotFound, but a missing directory on the way gives
  // kPathNotFound. A directory opened as a file is reported like a locked file.
  for (const auto& c : cases) {
    Result<std::unique_ptr<HostFile>, DosError> opened = dos.OpenForReading(c.name);
    EXPECT_EQ(opened.ok() ? DosError::kNone : opened.error(), c.error) << c.name;
    if (opened.ok()) {
      EXPECT_NE(opened.value(), nullptr) << c.name;
    }
  }
  Result<std::unique_ptr<HostFile>, DosError> opened = dos.OpenForReading("C:\\BBS\\STATUS.DAT");
  ASSERT_TRUE(opened.ok());
  Result<int64_t, Errno> size = opened.value()->Size();
  ASSERT_TRUE(size.ok());
  // "status" has six bytes, which ties the opened handle to the right entry.
  EXPECT_EQ(size.value(), 6);
}

TEST_F(DosServicesTest, RunProgramRunsTheTranslatedProgramWithTheWholeCommandLine) {
  fs.AddFile("/srv/dos/c/4DOS/4DOS.COM", "c");
  // Longer than a DOS command tail, with the bytes of a CP437 description.
  const std::string command_line =
      "/L:c:\\4dos /S:N /C DESCRIBE C:\\FILES\\GAME.ZIP \"Th\xE9 best game \xB3 of 1994, with \\ and $HOME "
      "and 'quotes' and more text to pass one hundred and twenty-six characters\"";
  ASSERT_GT(command_line.size(), 126u);

  // Only the program name is translated. The DOS paths inside the command line, such as c:\4dos,
  // must reach the program as written.
  Result<ProgramEnd, Errno> result = dos.RunProgram("c:\\4dos\\4dos.com", command_line);

  // A failed result holds no ProgramEnd, so the test has to stop here before reading its kind and
  // value.
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->kind, ProgramEnd::Kind::kExited);
  EXPECT_EQ(result->value, 0);
  ASSERT_EQ(runner.calls().size(), 1u);
  // The lower-case DOS name has become the host path in the host's spelling; normal form makes the
  // comparison independent of how the path was joined.
  EXPECT_EQ(fs.Normalize(runner.calls()[0].program), "/srv/dos/c/4DOS/4DOS.COM");
  EXPECT_EQ(runner.calls()[0].argument, command_line);
}

TEST_F(DosServicesTest, RunProgramWritesNulAsABlank) {
  fs.AddFile("/srv/dos/c/4DOS/4DOS.COM", "c");
  using namespace std::string_view_literals;
  // The string_view literal carries its length, so the NULs inside and at the end are passed on.
  // Each becomes one blank, including the last, after the closing quote.
  EXPECT_TRUE(dos.RunProgram("C:\\4DOS\\4DOS.COM", "/C DESCRIBE X \"a\0b\0\"\0"sv).ok());
  ASSERT_EQ(runner.calls().size(), 1u);
  EXPECT_EQ(runner.calls()[0].argument, "/C DESCRIBE X \"a b \" ");
}

// How the program ended, or "not started N".
std::string Describe(const Result<ProgramEnd, Errno>& result) {
  // value is an errno here but an exit code or signal number below, so the leading words keep
  // equal numbers apart: "exited 2" is not "signaled 2".
  if (!result.ok()) return "not started " + std::to_string(result.error().value);
  return (result->kind == ProgramEnd::Kind::kExited ? "exited " : "signaled ") + std::to_string(result->value);
}

TEST_F(DosServicesTest, RunProgramPassesOnWhatBecameOfTheProgram) {
  fs.AddFile("/srv/dos/c/4DOS/4DOS.COM", "c");
  const FakeProgramRunner::Outcome outcomes[] = {FakeProgramRunner::Exited(3), FakeProgramRunner::Signaled(2),
                                                 FakeProgramRunner::NotStarted(EACCES)};
  for (const FakeProgramRunner::Outcome& expected : outcomes) {
    // The outcome must be queued before the run that is to return it.
    runner.QueueResult(expected);
    EXPECT_EQ(Describe(dos.RunProgram("C:\\4DOS\\4DOS.COM", "/C EXIT")), Describe(expected));
  }
  // Three requests make three starts, so a failed start is neither retried nor skipped.
  EXPECT_EQ(runner.calls().size(), 3u);
}

TEST_F(DosServicesTest, RunProgramDoesNotStartAProgramItCannotFind) {
  // The wrong extension in the right directory: a request for 4DOS.COM must not start it.
  fs.AddFile("/srv/dos/c/4DOS/4DOS.EXE", "e");
  fs.AddFile("/home/sysop/bbs/4DOS.COM", "c");
  fs.AddFile("/usr/bin/4DOS.COM", "c");  // no PATH search
  const char* programs[] = {"C:\\4DOS\\4DOS.COM", "C:\\NODIR\\4DOS.COM", "D:\\4DOS\\4DOS.COM", "4DOS\\4DOS.COM"};
  for (const char* program : programs) {
    // A missing file, a missing directory and an unmapped drive all come out as ENOENT here,
    // because the result carries an errno and not a DosError.
    EXPECT_EQ(Describe(dos.RunProgram(program, "/C EXIT")), "not started " + std::to_string(ENOENT)) << program;
  }
  // The failures above are decided before the runner is reached, so nothing was started.
  EXPECT_TRUE(runner.calls().empty());
  // A relative program is taken from the current directory.
  EXPECT_TRUE(dos.RunProgram("4dos.com", "/C EXIT").ok());
  // Guards the index below, and shows that the one successful request made the only call.
  ASSERT_EQ(runner.calls().size(), 1u);
  EXPECT_EQ(fs.Normalize(runner.calls()[0].program), "/home/sysop/bbs/4DOS.COM");
}

}  // namespace
}  // namespace zundral
