// The built 4DOS.COM run as a child process on a temporary directory that
// stands for drive C.
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "command_tail/command_tail.h"
#include "descript_ion/descript_ion.h"
#include "tests/support/child_process.h"
#include "tests/support/descript_ion_whole.h"
#include "store/posix_directory_store.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_directory.h"

namespace zundral {
namespace {

using test::ReadFile;
using test::TempDirectory;
using test::WriteFile;

const std::string kShell = ZUNDRAL_SHELL_PROGRAM;

struct ShellResult {
  int exit_code;
  std::string output;
  std::string errors;
};

class ShellProgramTest : public ::testing::Test {
 protected:
  ShellProgramTest() : env(test::EnvironmentWith({{"ZUNDRAL_DRIVE_C", drive.path().string()}})) {
    std::filesystem::create_directories(drive / "DL");
    std::filesystem::create_directories(drive / "UP");
  }

  // Runs the shell with these arguments after the program name.
  ShellResult Run(const std::vector<std::string>& arguments, const std::string& program = kShell) {
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    pid_t pid = test::StartProgram(args, env, scratch / "out", scratch / "err");
    EXPECT_GT(pid, 0);
    int code = test::WaitForProgram(pid);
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
  EXPECT_EQ(ReadFile(drive / "DL/descript.ion"), "File.Zip Some text \x82\xb0\r\n");
  EXPECT_FALSE(std::filesystem::exists(drive / "UP/descript.ion"));

  // Under its other name, with the tail split over several arguments, and a
  // description replaced rather than doubled.
  result = Run({"/L:C:\\4DOS", "/S:N", "/C", "describe", "c:\\dl\\file.zip", "\"Second", "text\""},
               std::filesystem::path(kShell).replace_filename("4DOS.EXE").string());
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(ReadFile(drive / "DL/descript.ion"), "File.Zip Second text\r\n");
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

// Only a regular file is a DESCRIPT.ION. Whatever else stands under the
// name, in any letter case, is refused with one line and exit code 3, and
// neither it nor what it points to is read or changed. Each case must end
// within seconds: a FIFO that is opened for reading blocks for ever. So is
// a directory that holds the file under two letter cases.
struct RefusalCase {
  const char* label;
  std::string name;  // what stands in C:\DL
  std::function<void(const std::string& path, const std::string& drive)> make;
  std::string refusal;
  std::string second_file = {};  // a second DESCRIPT.ION beside it, named in the line after it
};

class ShellRefusals : public ShellProgramTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ShellRefusals, OneLineExit3AndNothingTouched) {
  const RefusalCase& c = GetParam();
  WriteFile(drive / "DL/FILE.ZIP", "");
  WriteFile(drive / "UP/TARGET.ION", "SECRET.ZIP keep this\r\n");
  const std::string path = drive / ("DL/" + c.name);
  c.make(path, drive.path().string());
  const std::string second = c.second_file.empty() ? "" : drive / ("DL/" + c.second_file);
  if (!second.empty()) WriteFile(second, "file.zip second\n");
  struct stat before {};
  ASSERT_EQ(::lstat(path.c_str(), &before), 0);
  for (const std::string description : {"new text", ""}) {
    std::vector<std::string> args{kShell, Tail("C:\\DL\\FILE.ZIP", description)};
    pid_t pid = test::StartProgram(args, env, scratch / "out", scratch / "err");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(test::WaitForProgram(pid, std::chrono::seconds(5)), 3) << "-1: still running after 5 s";
    EXPECT_EQ(ReadFile(scratch / "err"),
              "4DOS: DESCRIBE: refused " + path + (second.empty() ? "" : " and " + second) + ": " + c.refusal + "\n");
  }
  if (!second.empty()) {
    EXPECT_EQ(ReadFile(second), "file.zip second\n");
  }
  struct stat after {};
  ASSERT_EQ(::lstat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(ReadFile(drive / "UP/TARGET.ION"), "SECRET.ZIP keep this\r\n");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(drive / "DL")) ++entries;
  EXPECT_EQ(entries, second.empty() ? 2 : 3) << "nothing new in the directory";
}

INSTANTIATE_TEST_SUITE_P(
    ShellProgram, ShellRefusals,
    ::testing::Values(
        RefusalCase{"fifo", "DESCRIPT.ION",
                    [](const std::string& path, const std::string&) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
                    "a FIFO, not a regular file"},
        RefusalCase{"symlink_to_a_file", "descript.ion",
                    [](const std::string& path, const std::string& drive) {
                      std::filesystem::create_symlink(drive + "/UP/TARGET.ION", path);
                    },
                    "a symbolic link, not a regular file"},
        RefusalCase{
            "dangling_symlink", "Descript.Ion",
            [](const std::string& path, const std::string&) { std::filesystem::create_symlink("NOWHERE.ION", path); },
            "a symbolic link, not a regular file"},
        RefusalCase{
            "symlink_to_dev_zero", "DESCRIPT.ION",
            [](const std::string& path, const std::string&) { std::filesystem::create_symlink("/dev/zero", path); },
            "a symbolic link, not a regular file"},
        RefusalCase{"directory", "DESCRIPT.ION",
                    [](const std::string& path, const std::string&) { std::filesystem::create_directory(path); },
                    "a directory, not a regular file"},
        RefusalCase{"socket", "descript.ION",
                    [](const std::string& path, const std::string&) {
                      // Bound by its name from within its directory: a socket's
                      // path holds at most 107 bytes, the directory's may be longer.
                      const std::filesystem::path where(path);
                      const std::string name = where.filename().string();
                      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                      ASSERT_GE(fd, 0);
                      sockaddr_un address{};
                      address.sun_family = AF_UNIX;
                      ASSERT_LT(name.size(), sizeof address.sun_path);
                      std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
                      const std::filesystem::path previous = std::filesystem::current_path();
                      std::filesystem::current_path(where.parent_path());
                      const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
                      std::filesystem::current_path(previous);
                      ::close(fd);
                      ASSERT_EQ(bound, 0);
                    },
                    "a socket, not a regular file"},
        RefusalCase{"no_write_bits", "DESCRIPT.ION",
                    [](const std::string& path, const std::string&) {
                      WriteFile(path, "FILE.ZIP old\r\n");
                      ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
                    },
                    "read-only (no write permission bit)"},
        // A file manager that writes only the lower-case name, beside the
        // file copied from DOS; and two spellings found by reading the
        // directory.
        RefusalCase{"two_spellings", "DESCRIPT.ION",
                    [](const std::string& path, const std::string&) { WriteFile(path, "FILE.ZIP old\r\n"); },
                    "both hold descriptions; merge them into one file (descript.ion) and delete the other",
                    "descript.ion"},
        RefusalCase{"two_unusual_spellings", "DESCRIPT.ion",
                    [](const std::string& path, const std::string&) { WriteFile(path, "FILE.ZIP old\r\n"); },
                    "both hold descriptions; merge them into one file (descript.ion) and delete the other",
                    "Descript.ION"},
        // An empty file beside the other: still two files, but the line
        // says which one to delete.
        RefusalCase{"two_spellings_one_empty", "DESCRIPT.ION",
                    [](const std::string& path, const std::string&) { WriteFile(path, ""); },
                    "one of them is empty; delete the empty one", "descript.ion"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

// Two spellings that lead to one file are no second file: so every
// spelling finds the one file on a file system that ignores letter case
// (vfat, a casefolded directory). Here two hard links stand for that; the
// file is refused for its links, not for two spellings.
TEST_F(ShellProgramTest, TwoSpellingsOfOneFileAreNotTwoFiles) {
  WriteFile(drive / "DL/FILE.ZIP", "");
  WriteFile(drive / "DL/DESCRIPT.ION", "FILE.ZIP old\r\n");
  std::filesystem::create_hard_link(drive / "DL/DESCRIPT.ION", drive / "DL/descript.ion");
  ShellResult result = Run({Tail("C:\\DL\\FILE.ZIP", "new")});
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(result.errors, "4DOS: DESCRIBE: refused " + (drive / "DL/descript.ion") +
                               ": a file with other hard links, not a file of its own\n");
  EXPECT_EQ(ReadFile(drive / "DL/DESCRIPT.ION"), "FILE.ZIP old\r\n");
}

// What once was the fixed temporary name never blocks an update and is
// never deleted, a directory or a user's file; on the append path and on
// the replace path alike.
TEST_F(ShellProgramTest, TheOldTemporaryNameNeitherBlocksNorIsDeleted) {
  WriteFile(drive / "DL/FILE.ZIP", "");
  WriteFile(drive / "UP/FILE.ZIP", "");
  WriteFile(drive / "DL/NEW.ZIP", "");
  std::filesystem::create_directories(drive / "DL/.DESCRIPT.ION.new/x");
  WriteFile(drive / "UP/.DESCRIPT.ION.new", "a user's own file");
  for (const std::string dir : {"DL", "UP"}) {
    WriteFile(drive / (dir + "/DESCRIPT.ION"), "FILE.ZIP old\r\n");
    ShellResult result = Run({Tail("C:\\" + dir + "\\FILE.ZIP", "new")});
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    EXPECT_EQ(ReadFile(drive / (dir + "/DESCRIPT.ION")), "FILE.ZIP new\r\n");
  }
  ShellResult result = Run({Tail("C:\\DL\\NEW.ZIP", "appended")});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(ReadFile(drive / "DL/DESCRIPT.ION"), "FILE.ZIP new\r\nNEW.ZIP appended\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(drive / "DL/.DESCRIPT.ION.new/x"));
  EXPECT_EQ(ReadFile(drive / "UP/.DESCRIPT.ION.new"), "a user's own file");
}

// An append cut short by the file size limit is reported as such (not as
// a full disk), and the file keeps its old bytes.
TEST_F(ShellProgramTest, AWriteOverTheFileSizeLimitIsReportedAndTakenBack) {
  WriteFile(drive / "DL/FILE.ZIP", "");
  const std::string old = "OLD.ZIP " + std::string(1000, 'x') + "\r\n";
  WriteFile(drive / "DL/DESCRIPT.ION", old);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const rlimit limit{old.size() + 5, saved.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  pid_t pid =
      test::StartProgram({kShell, Tail("C:\\DL\\FILE.ZIP", "does not fit")}, env, scratch / "out", scratch / "err");
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(test::WaitForProgram(pid), 3);
  EXPECT_EQ(ReadFile(scratch / "err"),
            "4DOS: DESCRIBE: cannot write " + (drive / "DL/DESCRIPT.ION") + ": File too large\n");
  EXPECT_EQ(ReadFile(drive / "DL/DESCRIPT.ION"), old);
}

// A DESCRIPT.ION that this user may not write (root's, mode 0644, in a
// directory the user may write) is refused like a read-only one, not
// replaced by a file of this user. As root the stand-in runs as nobody,
// so the stand-in and the drive lie in a directory under /tmp that every
// user may enter, wherever the build tree and TMPDIR are.
TEST_F(ShellProgramTest, AFileThisUserMayNotWriteIsRefused) {
  const TempDirectory open_to_all("/tmp");
  ASSERT_EQ(::chmod(open_to_all.path().c_str(), 0755), 0);
  const std::string shell = open_to_all / std::filesystem::path(kShell).filename().string();
  std::filesystem::copy_file(kShell, shell);
  const std::string dl = open_to_all.MakeDirectory("c/DL");
  const std::string drive_c = open_to_all / "c";
  env = test::EnvironmentWith({{"ZUNDRAL_DRIVE_C", drive_c}});
  WriteFile(dl + "/FILE.ZIP", "");
  const std::string path = dl + "/DESCRIPT.ION";
  WriteFile(path, "FILE.ZIP old\r\n");
  const bool root = ::geteuid() == 0;
  // Not root: the owner's own write bit is off, the group's is on.
  ASSERT_EQ(::chmod(path.c_str(), root ? 0644 : 0464), 0);
  for (const std::string& dir : {drive_c, dl}) ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  const int err = ::open((scratch / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  ASSERT_GE(err, 0);
  std::vector<std::string> args{shell, Tail("C:\\DL\\FILE.ZIP", "new")};
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
    ::dup2(err, 2);
    std::vector<char*> argv, envp;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (std::string& variable : env) envp.push_back(variable.data());
    envp.push_back(nullptr);
    ::execve(shell.c_str(), argv.data(), envp.data());
    ::_exit(101);
  }
  ::close(err);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << ReadFile(scratch / "err");
  EXPECT_EQ(ReadFile(scratch / "err"), "4DOS: DESCRIBE: refused " + path + ": not writable by this user\n");
  EXPECT_EQ(ReadFile(path), "FILE.ZIP old\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid());
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dl)) ++entries;
  EXPECT_EQ(entries, 2);
}

// The text of DESCRIPT.ION: code page 437, unless it begins with a UTF-8
// byte-order mark; a UTF-16 file is refused and left alone.
struct TextCase {
  const char* label;
  std::string name;  // of the file in C:\DL; empty: none
  std::string old_content;
  std::string description;  // for FILE.ZIP
  std::string expected;     // the file's content afterwards, under `name` or descript.ion
  std::string refusal;      // empty: exit code 0
};

class ShellText : public ShellProgramTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ShellText, KeepsTheFilesTextAndMark) {
  const TextCase& c = GetParam();
  WriteFile(drive / "DL/FILE.ZIP", "");
  const std::string path = drive / ("DL/" + (c.name.empty() ? std::string("descript.ion") : c.name));
  if (!c.name.empty()) WriteFile(path, c.old_content);
  // Twice: a second run finds the description standing and changes nothing.
  for (int run = 1; run <= 2; ++run) {
    ShellResult result = Run({Tail("C:\\DL\\FILE.ZIP", c.description)});
    EXPECT_EQ(result.exit_code, c.refusal.empty() ? 0 : 3) << result.errors;
    EXPECT_EQ(result.errors, c.refusal.empty() ? "" : "4DOS: DESCRIBE: refused " + path + ": " + c.refusal + "\n");
    EXPECT_EQ(ReadFile(path), c.expected) << "run " << run;
  }
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(drive / "DL")) ++entries;
  EXPECT_EQ(entries, 2);
}

using namespace std::string_literals;
const std::string kMark = "\xEF\xBB\xBF";
const std::string kUtf16Refusal = "a UTF-16 file, which the shell does not write";
INSTANTIATE_TEST_SUITE_P(
    ShellProgram, ShellText,
    ::testing::Values(TextCase{"new_file_is_lower_case_code_page", "", "", "Caf\x82", "FILE.ZIP Caf\x82\r\n", ""},
                      TextCase{"mark_kept_and_its_line_updated_not_doubled", "DESCRIPT.ION", kMark + "FILE.ZIP old\r\n",
                               "new", kMark + "FILE.ZIP new\r\n", ""},
                      TextCase{"utf8_appended_to_a_marked_file", "descript.ion", kMark + "A.ZIP \xC3\xA9t\xC3\xA9\r\n",
                               "Caf\x82 \xb0\x07",
                               kMark + "A.ZIP \xC3\xA9t\xC3\xA9\r\nFILE.ZIP Caf\xC3\xA9 \xE2\x96\x91 \r\n", ""},
                      TextCase{"utf16_little_endian_refused", "DESCRIPT.ION",
                               "\xFF\xFE"
                               "F\0I\0L\0E\0"s,
                               "new",
                               "\xFF\xFE"
                               "F\0I\0L\0E\0"s,
                               kUtf16Refusal},
                      TextCase{"utf16_big_endian_refused", "descript.ion", "\xFE\xFF\0F\0I\0L\0E"s, "new",
                               "\xFE\xFF\0F\0I\0L\0E"s, kUtf16Refusal},
                      TextCase{"unmarked_utf8_looking_file_stays_code_page", "DESCRIPT.ION",
                               "A.ZIP \xC3\xA9t\xC3\xA9\r\n", "Caf\x82",
                               "A.ZIP \xC3\xA9t\xC3\xA9\r\nFILE.ZIP Caf\x82\r\n", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.label); });

// A crash in the middle of an append leaves at most a partial last line;
// the next update keeps it and goes on after it.
TEST_F(ShellProgramTest, APartialLastLineIsKeptAndExtended) {
  WriteFile(drive / "DL/FILE.ZIP", "");
  WriteFile(drive / "DL/DESCRIPT.ION", "A.ZIP one\r\nB.ZIP par");
  ShellResult result = Run({Tail("C:\\DL\\FILE.ZIP", "new")});
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  EXPECT_EQ(ReadFile(drive / "DL/DESCRIPT.ION"), "A.ZIP one\r\nB.ZIP par\r\nFILE.ZIP new\r\n");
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
        pid_t pid = test::StartProgram({kShell, Tail("C:\\DL\\" + name, "about " + name)}, env, "/dev/null", err);
        if (pid <= 0 || test::WaitForProgram(pid) != 0) ++failures[p];
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(failures, std::vector<int>(kProcesses, 0));

  std::map<std::string, std::string> described;
  const std::string content = ReadFile(drive / "DL/descript.ion");
  ParsedDescriptIon parsed = ParseDescriptIon(content);
  for (const DescriptIonLine& line : parsed.lines)
    EXPECT_TRUE(described.emplace(line.name, line.description).second) << "twice: " << line.name;
  EXPECT_EQ(parsed.lines.size(), size_t{kProcesses * kFilesEach});
  for (int n = 0; n < kProcesses * kFilesEach; ++n) EXPECT_EQ(described[name_of(n)], "about " + name_of(n));
}

// Updates killed at random moments, new names (the append path) and
// changed descriptions (the replace path) in turn: after each, DESCRIPT.ION
// is the old file or the new one, or on the append path the old bytes and a
// part of the new line, never anything else; the next update keeps such a
// part and clears what a killed replace left behind.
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
  int kept_old = 0, got_new = 0, got_part = 0;
  for (int n = 1; n <= kRounds; ++n) {
    const std::string old_content = ReadFile(drive / "DL/DESCRIPT.ION");
    const std::string name = "K" + std::to_string(n % 2 == 1 ? n : n - 1) + ".ZIP";
    const std::string description = "killed update " + std::to_string(n);
    const DescriptIonPlan plan = PlanDescriptIonUpdate(old_content, name, description);
    pid_t pid = test::StartProgram({kShell, Tail("C:\\DL\\" + name, description)}, env, "/dev/null", "/dev/null");
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(pid, SIGKILL);
    test::WaitForProgram(pid);

    const std::string now = ReadFile(drive / "DL/DESCRIPT.ION");
    const std::string expected_new = UpdateDescriptIon(old_content, name, description)->content;
    const bool part_of_append = plan.kind == DescriptIonPlan::Kind::kAppend && now.size() > old_content.size() &&
                                now.starts_with(old_content) &&
                                plan.appended.starts_with(std::string_view(now).substr(old_content.size()));
    ASSERT_TRUE(now == old_content || now == expected_new || part_of_append)
        << "round " << n << ": " << now.size() << " bytes";
    (now == old_content ? kept_old : now == expected_new ? got_new : got_part) += 1;
  }
  std::cout << "killed updates: " << kept_old << " left the old file, " << got_new << " the new one, " << got_part
            << " a part of the new line\n";

  const std::string before = ReadFile(drive / "DL/DESCRIPT.ION");
  ASSERT_EQ(Run({Tail("C:\\DL\\K0.ZIP", "after the kills")}).exit_code, 0);
  EXPECT_EQ(ReadFile(drive / "DL/DESCRIPT.ION"), UpdateDescriptIon(before, "K0.ZIP", "after the kills")->content);
  for (const auto& entry : std::filesystem::directory_iterator(drive / "DL")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "DESCRIPT.ION" || (name.starts_with("K") && name.ends_with(".ZIP"))) << "left behind: " << name;
  }
}

}  // namespace
}  // namespace zundral
