// The sample BBS on a file system that ignores letter case, as a board on a
// Samba share or a FAT drive: every spelling of DESCRIPT.ION finds the one
// file, which the stand-in and --check must both take as one file. The file
// system is a FUSE mount made by the test (fold_case_fs.cpp); where none
// can be made the test is skipped.

#include <signal.h>
#include <sys/statfs.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "bbs_run.h"
#include "report_text.h"
#include "tests/support/file_bytes.h"
#include "tools/bbs_table.h"

namespace zundral::test {
namespace {

namespace fs = std::filesystem;

constexpr long kFuseMagic = 0x65735546;

// BACKING mounted at MOUNTPOINT by fold_case_fs while the object lives.
class FoldCaseMount {
 public:
  FoldCaseMount(const fs::path& backing, const fs::path& mountpoint, const fs::path& log) : mountpoint_(mountpoint) {
    if (std::string(ZUNDRAL_FOLD_CASE_FS).empty()) {
      why_not_ = "built without libfuse3 (Debian: libfuse3-dev)";
      return;
    }
    fs::create_directories(backing);
    fs::create_directories(mountpoint);
    pid_ = StartProgram({ZUNDRAL_FOLD_CASE_FS, backing.string(), mountpoint.string()}, BaseEnvironment(),
                        log.string() + ".out", log);
    for (int waited = 0; waited < 500; ++waited) {
      struct statfs about {};
      if (::statfs(mountpoint.c_str(), &about) == 0 && about.f_type == kFuseMagic) return;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        why_not_ = "the FUSE mount failed: " + ReadFile(log);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    why_not_ = "the FUSE mount did not come up in 5 s";
  }
  ~FoldCaseMount() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);  // fuse_main unmounts and ends
    WaitForProgram(pid_, std::chrono::seconds(10));
  }

  // Why no mount could be made; empty when it stands.
  const std::string& why_not() const { return why_not_; }

 private:
  fs::path mountpoint_;
  pid_t pid_ = -1;
  std::string why_not_;
};

// The number in the summary line that begins with `label`, or -1.
int SummaryCount(const std::vector<std::string>& report, const std::string& label) {
  for (const std::string& line : report) {
    const size_t at = line.find(label + ": ");
    if (at != std::string::npos) return std::stoi(line.substr(at + label.size() + 2));
  }
  return -1;
}

TEST(CaseInsensitiveE2e, TheSampleBoardIsUpToDateAfterARun) {
  BbsRun bbs;
  FoldCaseMount mount(bbs.scratch() / "backing", bbs.drive_c(), bbs.scratch() / "fold_case_fs.err");
  if (!mount.why_not().empty()) GTEST_SKIP() << "no case-insensitive directory: " << mount.why_not();
  WriteFile(bbs.drive_c() / "Probe.txt", "x");
  ASSERT_TRUE(fs::exists(bbs.drive_c() / "PROBE.TXT")) << "the mount does not ignore letter case";
  fs::remove(bbs.drive_c() / "Probe.txt");

  bbs.tree = tools::ParseBbsTable(ReadFile(ZUNDRAL_SAMPLE_BBS), bbs.scratch());
  // The stand-in, behind a script that logs each start.
  bbs.tree.shell = tools::ShellFiles{kShellDir, WriteScript(bbs.scratch(), "logged.sh",
                                                            "#!/bin/sh\n"
                                                            "printf '%s\\n' \"$*\" >> \"$ZUNDRAL_SHELL_LOG\"\n"
                                                            "exec '" ZUNDRAL_SHELL_PROGRAM "' \"$@\"\n")};
  const ChildResult run = bbs.Run();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string starts = bbs.Log();
  const int recorded = static_cast<int>(std::count(starts.begin(), starts.end(), '\n'));
  EXPECT_GT(recorded, 0);

  RunSettings check;
  check.args = {"--check", kShellDir};
  const ChildResult checked = bbs.Run(check);
  EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
  const std::vector<std::string> report = AfterBanner(PlainLines(checked.out));
  EXPECT_EQ(SummaryCount(report, "Descriptions Up To Date"), recorded) << checked.out;
  EXPECT_EQ(SummaryCount(report, "Descriptions Would Change"), 0);
  EXPECT_EQ(SummaryCount(report, "Descriptions To Be Added"), 0);
  EXPECT_EQ(checked.out.find("would not be recorded"), std::string::npos) << checked.out;

  RunSettings changed_only;
  changed_only.args = {"--changed-only", kShellDir};
  const ChildResult again = bbs.Run(changed_only);
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(bbs.Log(), "") << "no shell start";
  EXPECT_EQ(SummaryCount(AfterBanner(PlainLines(again.out)), "Descriptions Unchanged"), recorded) << again.out;
}

}  // namespace
}  // namespace zundral::test
