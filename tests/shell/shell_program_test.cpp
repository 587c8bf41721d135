// The built 4DOS.COM run as a child process on a temporary directory that
// stands for drive C.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "command_tail/command_tail.h"
#include "shell/descript_ion.h"
#include "shell/posix_directory_store.h"
#include "tests/shell/child_process.h"
#include "tests/shell/temp_directory.h"

namespace zundral {
namespace {

using testing::ReadFile;
using testing::TempDirectory;
using testing::WriteFile;

const std::string kShell = ZUNDRAL_SHELL_PROGRAM;

struct ShellResult {
  int exit_code;
  std::string output;
  std::string errors;
};

class ShellProgramTest : public ::testing::Test {
 protected:
  ShellProgramTest() : env(testing::EnvironmentWith({{"ZUNDRAL_DRIVE_C", drive.path().string()}})) {
    std::filesystem::create_directories(drive / "DL");
    std::filesystem::create_directories(drive / "UP");
  }

  // Runs the shell with these arguments after the program name.
  ShellResult Run(const std::vector<std::string>& arguments, const std::string& program = kShell) {
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    pid_t pid = testing::StartProgram(args, env, scratch / "out", scratch / "err");
    EXPECT_GT(pid, 0);
    int code = testing::WaitForProgram(pid);
    return {code, ReadFile(scratch / "out"), ReadFile(scratch / "err")};
  }

  // The command line that the main program passes, as its one argument.
  static std::string Tail(const std::string& name, const std::string& description) {
    return BuildDescribeCommandTail("C:\\4DOS", name, description);
  }

  TempDirectory drive;
  TempDirectory scratch;
  std::vector<std::string> env;
};

TEST_F(ShellProgramTest, RecordsTheDescriptionBesideTheFileAndSaysNothing) {
  WriteFile(drive / "DL/File.Zip", "");
  WriteFile(drive / "UP/NEW.ARJ", "");
  ShellResult result = Run({Tail("C:\\DL\\FILE.ZIP", "Some text \x82\xb0")});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(ReadFile(drive / "DL/DESCRIPT.ION"), "File.Zip Some text \x82\xb0\r\n");
  EXPECT_FALSE(std::filesystem::exists(drive / "UP/DESCRIPT.ION"));

  // Under its other name, with the tail split over several arguments, and a
  // description replaced rather than doubled.
  result = Run({"/L:C:\\4DOS", "/S:N", "/C", "describe", "c:\\dl\\file.zip", "\"Second", "text\""},
               std::filesystem::path(kShell).replace_filename("4DOS.EXE").string());
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(ReadFile(drive / "DL/DESCRIPT.ION"), "File.Zip Second text\r\n");
}

TEST_F(ShellProgramTest, TheSameProgramStandsUnderBothNames) {
  const std::filesystem::path com(kShell);
  const std::filesystem::path exe = std::filesystem::path(kShell).replace_filename("4DOS.EXE");
  EXPECT_EQ(com.filename(), "4DOS.COM");
  EXPECT_EQ(ReadFile(com.string()), ReadFile(exe.string()));
}

TEST_F(ShellProgramTest, AnErrorIsOneLineAndChangesNothing) {
  WriteFile(drive / "DL/FILE.ZIP", "");
  WriteFile(drive / "DL/descript.ion", "file.zip old\r\n");
  struct Case {
    std::string tail;
    int exit_code;
    std::string line;
  };
  for (const Case& c : std::vector<Case>{
           {"/L:C:\\4DOS /S:N DESCRIBE C:\\DL\\FILE.ZIP \"x\"", 1, "4DOS: no /C command before DESCRIBE\n"},
           {Tail("C:\\DL\\GONE.ZIP", "x"), 2, "4DOS: DESCRIBE: file not found: C:\\DL\\GONE.ZIP\n"},
           {Tail("C:\\DL\\*.ZIP", "x"), 2, "4DOS: DESCRIBE: wildcards are not allowed: C:\\DL\\*.ZIP\n"},
           {Tail("E:\\FILE.ZIP", "x"), 2,
            "4DOS: DESCRIBE: drive E: is not mapped (set ZUNDRAL_DRIVE_E): E:\\FILE.ZIP\n"},
       }) {
    ShellResult result = Run({c.tail});
    EXPECT_EQ(result.exit_code, c.exit_code) << c.tail;
    EXPECT_EQ(result.errors, c.line);
    EXPECT_EQ(ReadFile(drive / "DL/descript.ion"), "file.zip old\r\n");
  }
}

// Failures that bind whoever runs the test, root included: a directory in
// the place of DESCRIPT.ION, or of the temporary file.
TEST_F(ShellProgramTest, AnUnreadableOrUnwritableDescriptIonIsReportedAndKept) {
  WriteFile(drive / "DL/FILE.ZIP", "");
  WriteFile(drive / "UP/FILE.ZIP", "");
  std::filesystem::create_directory(drive / "DL/DESCRIPT.ION");
  ShellResult result = Run({Tail("C:\\DL\\FILE.ZIP", "x")});
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.errors, "4DOS: DESCRIBE: cannot read " + (drive / "DL/DESCRIPT.ION") + ": Is a directory\n");
  EXPECT_TRUE(std::filesystem::is_directory(drive / "DL/DESCRIPT.ION"));

  WriteFile(drive / "UP/DESCRIPT.ION", "FILE.ZIP old\r\n");
  std::filesystem::create_directories(drive.path() / "UP" / kDescriptIonTemporaryName / "x");
  result = Run({Tail("C:\\UP\\FILE.ZIP", "new")});
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.errors, "4DOS: DESCRIBE: cannot write " + (drive / "UP/DESCRIPT.ION") + ": File exists\n");
  EXPECT_EQ(ReadFile(drive / "UP/DESCRIPT.ION"), "FILE.ZIP old\r\n");
}

// Eight processes at a time, each describing fifty files of one directory
// one after another: no update is lost.
TEST_F(ShellProgramTest, ConcurrentUpdatesOfOneDirectoryLoseNothing) {
  constexpr int kProcesses = 8;
  constexpr int kFilesEach = 50;
  auto name_of = [](int n) { return "F" + std::to_string(1000 + n) + ".ZIP"; };
  for (int n = 0; n < kProcesses * kFilesEach; ++n) WriteFile(drive / ("DL/" + name_of(n)), "");

  std::vector<int> failures(kProcesses, 0);
  std::vector<std::thread> workers;
  for (int p = 0; p < kProcesses; ++p) {
    workers.emplace_back([&, p] {
      const std::string err = scratch / ("err" + std::to_string(p));
      for (int k = 0; k < kFilesEach; ++k) {
        const std::string name = name_of(p * kFilesEach + k);
        pid_t pid = testing::StartProgram({kShell, Tail("C:\\DL\\" + name, "about " + name)}, env, "/dev/null", err);
        if (pid <= 0 || testing::WaitForProgram(pid) != 0) ++failures[p];
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(failures, std::vector<int>(kProcesses, 0));

  std::map<std::string, std::string> described;
  const std::string content = ReadFile(drive / "DL/DESCRIPT.ION");
  ParsedDescriptIon parsed = ParseDescriptIon(content);
  for (const DescriptIonLine& line : parsed.lines)
    EXPECT_TRUE(described.emplace(line.name, line.description).second) << "twice: " << line.name;
  EXPECT_EQ(parsed.lines.size(), size_t{kProcesses * kFilesEach});
  for (int n = 0; n < kProcesses * kFilesEach; ++n) EXPECT_EQ(described[name_of(n)], "about " + name_of(n));
}

// Updates killed at random moments: after each, DESCRIPT.ION is the old
// file or the new one, never a mix, and the next update clears what the
// killed one left behind.
TEST_F(ShellProgramTest, AnUpdateKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
  // A large file, so that a kill often lands while it is being written.
  std::string content;
  for (int n = 0; n < 8000; ++n) content += "OLD" + std::to_string(n) + ".ZIP an older description\r\n";
  WriteFile(drive / "DL/DESCRIPT.ION", content);
  constexpr int kRounds = 60;
  for (int n = 0; n <= kRounds; ++n) WriteFile(drive / ("DL/K" + std::to_string(n) + ".ZIP"), "");

  // One whole update gives the span in which to kill.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run({Tail("C:\\DL\\K0.ZIP", "timed")}).exit_code, 0);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

  std::mt19937 random(7);
  std::uniform_int_distribution<long> moment(0, span.count() * 5 / 4);
  int kept_old = 0, got_new = 0;
  for (int n = 1; n <= kRounds; ++n) {
    const std::string old_content = ReadFile(drive / "DL/DESCRIPT.ION");
    const std::string name = "K" + std::to_string(n) + ".ZIP";
    const std::string description = "killed update " + std::to_string(n);
    pid_t pid = testing::StartProgram({kShell, Tail("C:\\DL\\" + name, description)}, env, "/dev/null", "/dev/null");
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(pid, SIGKILL);
    testing::WaitForProgram(pid);

    const std::string now = ReadFile(drive / "DL/DESCRIPT.ION");
    const std::string expected_new = UpdateDescriptIon(old_content, name, description)->content;
    ASSERT_TRUE(now == old_content || now == expected_new) << "round " << n << ": " << now.size() << " bytes";
    (now == old_content ? kept_old : got_new) += 1;
  }
  std::cout << "killed updates: " << kept_old << " left the old file, " << got_new << " the new one\n";

  const std::string before = ReadFile(drive / "DL/DESCRIPT.ION");
  ASSERT_EQ(Run({Tail("C:\\DL\\K0.ZIP", "after the kills")}).exit_code, 0);
  EXPECT_EQ(ReadFile(drive / "DL/DESCRIPT.ION"), UpdateDescriptIon(before, "K0.ZIP", "after the kills")->content);
  EXPECT_FALSE(std::filesystem::exists(drive / ("DL/" + std::string(kDescriptIonTemporaryName))));
}

}  // namespace
}  // namespace zundral
