// DESCRIBE through the POSIX store while another program writes
// DESCRIPT.ION without heeding the lock, at a chosen moment of the update:
// the update is read and planned again or lands at the real end, and the
// file never holds a gap of NUL bytes, never loses the other program's
// line and holds ours once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "dos/drive_map.h"
#include "os/posix_host_file_system.h"
#include "shell/describe_command.h"
#include "store/posix_directory_store.h"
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

// Whether this file system grants this process a write lease.
bool LeasesWorkIn(const std::string& directory) {
  const std::string path = directory + "/lease-probe";
  WriteFile(path, "");
  const int fd = ::open(path.c_str(), O_RDWR);
  const bool works = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
  if (fd >= 0) ::close(fd);
  std::filesystem::remove(path);
  return works;
}

// Whether an open of the file of inode `inode` waits on a lease's break.
bool LeaseBreaking(ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string file = ":" + std::to_string(inode) + " ";
  for (std::string line; std::getline(locks, line);)
    if (line.find("BREAKING") != std::string::npos && line.find(file) != std::string::npos) return true;
  return false;
}

// A program that opens DESCRIPT.ION to write after a replace has checked
// the file, just before the swap, and writes later: the stand-in sees the
// open (a write lease, where the file system grants one), puts the old file
// back and plans again, so the line lands in the file that stands. Unseen,
// it would land in the old file, deleted after the swap.
TEST(RivalWriterOpenedBeforeTheSwap, WritesIntoTheFileThatStands) {
  TempDirectory drive;
  WriteFile(drive / "FILE.ZIP", "");
  const std::string path = drive / "descript.ion";
  WriteFile(path, kOld);
  if (!LeasesWorkIn(drive.path().string())) GTEST_SKIP() << "this file system grants no write lease";
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);

  std::thread rival;
  std::atomic<bool> opened{false};
  std::promise<void> go;
  bool started = false;
  auto write_and_end = [&] {
    if (!rival.joinable()) return;
    go.set_value();
    rival.join();
  };
  PosixStoreOptions options;
  options.on_step = [&](StoreStep step) {
    if (step == StoreStep::kBeforeMove && !started) {
      started = true;
      rival = std::thread([&, future = go.get_future()] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        opened = true;
        future.wait();
        if (fd < 0) return;
        (void)!::write(fd, kRivalLine.data(), kRivalLine.size());
        ::close(fd);
      });
      // On until the open has come to the file: opened, or held at the lease.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!opened && !LeaseBreaking(st.st_ino) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else if (step == StoreStep::kBeforeRecheck) {
      write_and_end();  // the update is planned again: the rival writes now
    }
  };
  PosixDirectoryStore store(options);
  PosixHostFileSystem file_system;
  test::MapEnvironment environment({{"ZUNDRAL_DRIVE_C", drive.path().string()}});
  DosPathTranslator translator(file_system, DriveMapFromVariables(environment), [](const std::string&) {});
  std::vector<std::string> errors;
  const int code = RunCommandTail("/C DESCRIBE C:\\FILE.ZIP \"changed\"", translator, store,
                                  [&](const std::string& line) { errors.push_back(line); });
  write_and_end();
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(errors.empty()) << errors[0];
  EXPECT_TRUE(started);
  EXPECT_EQ(ReadFile(path),
            "A.ZIP first line of some length\r\nFILE.ZIP changed\r\nB.ZIP another line\r\n" + kRivalLine);
}

}  // namespace
}  // namespace zundral
