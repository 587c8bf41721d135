// DESCRIBE through the POSIX store while another program writes
// DESCRIPT.ION without heeding the lock, at a chosen moment of the update:
// the update is read and planned again or lands at the real end, and the
// file never holds a gap of NUL bytes, never loses the other program's
// line and holds ours once.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dos/drive_map.h"
#include "os/posix_host_file_system.h"
#include "shell/describe_command.h"
#include "shell/posix_directory_store.h"
#include "tests/support/file_bytes.h"
#include "tests/support/map_environment.h"
#include "tests/support/temp_directory.h"

namespace zundral {
namespace {

using test::ReadFile;
using test::TempDirectory;
using test::WriteFile;

void AppendToFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

void RewriteInPlace(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

// An editor's save: a new file renamed over the old one.
void RewriteByRename(const std::string& path, std::string_view bytes) {
  WriteFile(path + ".saved", bytes);
  std::filesystem::rename(path + ".saved", path);
}

struct RivalCase {
  const char* label;
  std::string description;  // for FILE.ZIP; the old file describes it as "old"
  StoreStep moment;
  std::function<void(const std::string& path)> rival;
  std::string expected;
};

const std::string kOld = "A.ZIP first line of some length\r\nFILE.ZIP old\r\nB.ZIP another line\r\n";
const std::string kRivalLine = "R.ZIP the rival's line\r\n";

class RivalWriter : public ::testing::TestWithParam<RivalCase> {};

TEST_P(RivalWriter, NoGapNoLostLineOursOnce) {
  const RivalCase& c = GetParam();
  TempDirectory drive;
  WriteFile(drive / "NEW.ZIP", "");
  WriteFile(drive / "FILE.ZIP", "");
  const std::string path = drive / "descript.ion";
  WriteFile(path, kOld);
  int rival_runs = 0;
  PosixStoreOptions options;
  options.on_step = [&](StoreStep step) {
    if (step == c.moment && rival_runs++ == 0) c.rival(path);
  };
  PosixDirectoryStore store(options);
  PosixHostFileSystem file_system;
  test::MapEnvironment environment({{"ZUNDRAL_DRIVE_C", drive.path().string()}});
  DosPathTranslator translator(file_system, DriveMapFromVariables(environment), [](const std::string&) {});
  std::vector<std::string> errors;
  const std::string name = c.description == "new" ? "NEW.ZIP" : "FILE.ZIP";
  const int code = RunCommandTail("/C DESCRIBE C:\\" + name + " \"" + c.description + "\"", translator, store,
                                  [&](const std::string& line) { errors.push_back(line); });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(errors.empty()) << errors[0];
  EXPECT_GE(rival_runs, 1) << "the rival never ran";
  const std::string now = ReadFile(path);
  EXPECT_EQ(now.find('\0'), std::string::npos);
  EXPECT_EQ(now, c.expected);
}

const std::string kOurs = "NEW.ZIP new\r\n";
INSTANTIATE_TEST_SUITE_P(
    Store, RivalWriter,
    ::testing::Values(
        // Between the read and the check: the update is planned again.
        RivalCase{"truncated_before_an_append", "new", StoreStep::kBeforeRecheck,
                  [](const std::string& path) { RewriteInPlace(path, ""); }, kOurs},
        RivalCase{"rewritten_shorter_before_an_append", "new", StoreStep::kBeforeRecheck,
                  [](const std::string& path) { RewriteInPlace(path, kRivalLine); }, kRivalLine + kOurs},
        RivalCase{"appended_to_before_an_append", "new", StoreStep::kBeforeRecheck,
                  [](const std::string& path) { AppendToFile(path, kRivalLine); }, kOld + kRivalLine + kOurs},
        RivalCase{"replaced_by_rename_before_an_append", "new", StoreStep::kBeforeRecheck,
                  [](const std::string& path) { RewriteByRename(path, kRivalLine); }, kRivalLine + kOurs},
        RivalCase{"appended_to_before_a_replace", "changed", StoreStep::kBeforeRecheck,
                  [](const std::string& path) { AppendToFile(path, kRivalLine); },
                  "A.ZIP first line of some length\r\nFILE.ZIP changed\r\nB.ZIP another line\r\n" + kRivalLine},
        RivalCase{"rewritten_shorter_before_a_replace", "changed", StoreStep::kBeforeRecheck,
                  [](const std::string& path) { RewriteInPlace(path, kRivalLine); },
                  kRivalLine + "FILE.ZIP changed\r\n"},
        // After the check, just before the write: the append still lands at
        // the real end.
        RivalCase{"truncated_just_before_an_append", "new", StoreStep::kAfterRecheck,
                  [](const std::string& path) { RewriteInPlace(path, ""); }, kOurs},
        RivalCase{"rewritten_shorter_just_before_an_append", "new", StoreStep::kAfterRecheck,
                  [](const std::string& path) { RewriteInPlace(path, kRivalLine); }, kRivalLine + kOurs},
        RivalCase{"appended_to_just_before_an_append", "new", StoreStep::kAfterRecheck,
                  [](const std::string& path) { AppendToFile(path, kRivalLine); }, kOld + kRivalLine + kOurs},
        // After the check, just before a replace moves its file in: the old
        // file is checked again after the move and the other program's
        // file put back, also where only its bytes tell (same size, the
        // same last-write tick).
        RivalCase{"appended_to_just_before_a_replace", "changed", StoreStep::kAfterRecheck,
                  [](const std::string& path) { AppendToFile(path, kRivalLine); },
                  "A.ZIP first line of some length\r\nFILE.ZIP changed\r\nB.ZIP another line\r\n" + kRivalLine},
        RivalCase{"rewritten_shorter_just_before_a_replace", "changed", StoreStep::kAfterRecheck,
                  [](const std::string& path) { RewriteInPlace(path, kRivalLine); },
                  kRivalLine + "FILE.ZIP changed\r\n"},
        RivalCase{"replaced_by_rename_just_before_a_replace", "changed", StoreStep::kAfterRecheck,
                  [](const std::string& path) { RewriteByRename(path, kRivalLine); },
                  kRivalLine + "FILE.ZIP changed\r\n"},
        RivalCase{"rewritten_same_size_just_before_a_replace", "changed", StoreStep::kAfterRecheck,
                  [](const std::string& path) { RewriteInPlace(path, "X" + kOld.substr(1)); },
                  "X.ZIP first line of some length\r\nFILE.ZIP changed\r\nB.ZIP another line\r\n"}),
    [](const ::testing::TestParamInfo<RivalCase>& info) { return std::string(info.param.label); });

// A file that changes before every write: a few tries, then one line and
// exit code 3, with the rival's last bytes intact.
TEST(RivalWriterAlways, GivesUpWithOneLine) {
  TempDirectory drive;
  WriteFile(drive / "NEW.ZIP", "");
  const std::string path = drive / "descript.ion";
  WriteFile(path, kOld);
  int rival_runs = 0;
  PosixStoreOptions options;
  options.on_step = [&](StoreStep step) {
    if (step == StoreStep::kBeforeRecheck) AppendToFile(path, "R" + std::to_string(++rival_runs) + ".ZIP r\r\n");
  };
  PosixDirectoryStore store(options);
  PosixHostFileSystem file_system;
  test::MapEnvironment environment({{"ZUNDRAL_DRIVE_C", drive.path().string()}});
  DosPathTranslator translator(file_system, DriveMapFromVariables(environment), [](const std::string&) {});
  std::vector<std::string> errors;
  EXPECT_EQ(RunCommandTail("/C DESCRIBE C:\\NEW.ZIP \"new\"", translator, store,
                           [&](const std::string& line) { errors.push_back(line); }),
            shell_exit::kStoreFailed);
  EXPECT_EQ(errors, std::vector<std::string>{"4DOS: DESCRIBE: cannot write " + path +
                                             ": another program kept changing it (5 tries)"});
  std::string expected = kOld;
  for (int n = 1; n <= rival_runs; ++n) expected += "R" + std::to_string(n) + ".ZIP r\r\n";
  EXPECT_EQ(rival_runs, 5);
  EXPECT_EQ(ReadFile(path), expected);
}

}  // namespace
}  // namespace zundral
