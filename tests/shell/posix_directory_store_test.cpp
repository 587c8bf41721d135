#include "store/posix_directory_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "dos/drive_map.h"
#include "os/posix_host_file_system.h"
#include "shell/describe_command.h"
#include "directory_store_contract.h"
#include "tests/support/file_bytes.h"
#include "tests/support/map_environment.h"
#include "tests/support/temp_directory.h"

namespace zundral {
namespace {

using test::DirectoryStoreContract;
using test::ReadFile;
using test::TempDirectory;
using test::WriteFile;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  // Drops the file type and keeps the permission, set-id and sticky bits: 0100604 becomes 0604.
  return st.st_mode & 07777;
}

// Whether another open of the directory could take its lock now.
bool DirectoryIsLocked(const std::string& directory) {
  // A lock taken by flock belongs to the open that took it, so this new open conflicts with the
  // store's even within one process.
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  EXPECT_GE(fd, 0);
  // LOCK_NB makes the call return at once instead of waiting. Only EWOULDBLOCK counts as locked.
  // If the call does get the lock, closing the descriptor gives it back.
  bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

PosixStoreOptions Options(bool unnamed_temporary, std::function<void(StoreStep)> on_step = {}) {
  PosixStoreOptions options;
  options.unnamed_temporary = unnamed_temporary;
  options.on_step = std::move(on_step);
  return options;
}

const std::string kTemporary(kTemporaryDescriptIonName);

// The contract of every store (directory_store_contract.cpp) on POSIX.
class PosixStoreHost : public test::StoreHost {
 public:
  DirectoryStore& Store() override { return store_; }
  std::string Directory() const override { return dir_.path().string(); }
  std::string PathOf(std::string_view name) const override { return dir_ / name; }
  void Write(std::string_view name, std::string_view bytes) override { WriteFile(dir_ / name, bytes); }
  std::string Read(std::string_view name) const override { return ReadFile(dir_ / name); }
  std::vector<std::string> Names() const override {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) names.push_back(entry.path().filename());
    // A directory iterator gives names in no particular order, and the contract compares whole
    // lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  void MakeDirectory(std::string_view name) override { std::filesystem::create_directory(dir_ / name); }
  // 0444 leaves no write bit for owner, group or others, which is the condition the refusal below
  // names.
  void MakeReadOnly(std::string_view name) override { ASSERT_EQ(::chmod((dir_ / name).c_str(), 0444), 0); }
  std::string ReadOnlyRefusal() const override { return "read-only (no write permission bit)"; }
  void HardLink(std::string_view name, std::string_view second) override {
    ASSERT_EQ(::link((dir_ / name).c_str(), (dir_ / second).c_str()), 0);
  }
  int Describe(const std::string& name, const std::string& description, std::vector<std::string>& errors) override {
    PosixHostFileSystem file_system;
    // Drive C is the temporary directory itself, so C:\A.ZIP is the file A.ZIP in it.
    test::MapEnvironment environment({{"ZUNDRAL_DRIVE_C", Directory()}});
    DosPathTranslator translator(file_system, DriveMapFromVariables(environment), [](const std::string&) {});
    // Describe("A.ZIP", "first", errors) runs the tail /C DESCRIBE C:\A.ZIP "first", so the
    // contract covers parsing and path translation as well as the store. The description is put
    // between quotes as it is.
    return RunCommandTail("/C DESCRIBE C:\\" + name + " \"" + description + "\"", translator, store_,
                          [&](const std::string& line) { errors.push_back(line); });
  }

 private:
  TempDirectory dir_;
  PosixDirectoryStore store_;
};

// The parameter is a function that makes a host, not a host, so each test, and each case within
// one, can start on an empty directory.
INSTANTIATE_TEST_SUITE_P(Posix, DirectoryStoreContract,
                         ::testing::Values([] { return std::unique_ptr<test::StoreHost>(new PosixStoreHost); }));

class PosixDirectoryStoreTest : public ::testing::Test {
 protected:
  // Does for this fixture what the contract's helper does there: a failure is recorded and gives
  // null, and the lock ends with the returned object.
  std::unique_ptr<LockedDirectory> Lock() {
    Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(dir.path().string());
    EXPECT_TRUE(locked.ok()) << locked.error().error.value;
    return locked.ok() ? std::move(locked).value() : nullptr;
  }
  std::string Read(LockedDirectory& locked, bool& found) {
    Result<std::optional<std::string_view>, StoreError> content = locked.Read();
    EXPECT_TRUE(content.ok()) << content.error().error.value;
    found = content.ok() && content->has_value();
    return found ? std::string(*content.value()) : "";
  }

  TempDirectory dir;
  PosixDirectoryStore store;
};

// The name and content of a new file are in the contract; here its mode.
TEST_F(PosixDirectoryStoreTest, ANewFileHasTheModeThatTheUmaskLeaves) {
  auto locked = Lock();
  ASSERT_TRUE(locked->Replace("A x\r\n").ok());
  // The umask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the new file must have mode 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(dir / "descript.ion"), 0666 & ~mask);
}

TEST_F(PosixDirectoryStoreTest, ReplaceKeepsThePermissions) {
  WriteFile(dir / "descript.ion", "old\r\n");
  // With the common umask of 022 a new file would get 0644, so 0604 after the replace shows that
  // the mode was taken over from the old file.
  ASSERT_EQ(::chmod((dir / "descript.ion").c_str(), 0604), 0);
  auto locked = Lock();
  bool found = false;
  EXPECT_EQ(Read(*locked, found), "old\r\n");
  ASSERT_TRUE(locked->Replace("new\r\n").ok());
  EXPECT_EQ(ReadFile(dir / "descript.ion"), "new\r\n");
  EXPECT_EQ(ModeOf(dir / "descript.ion"), 0604u);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1) << "no second DESCRIPT.ION and no temporary file";
}

// The three usual spellings are looked up by name, in this order; the
// directory is read only when none of them stands, and then the first
// other spelling in byte order is taken. Two spellings side by side are
// refused, naming both: all of them when the directory is
// read, beside a probed name only the other probed names, so the common
// case costs two more lookups and no directory read.
TEST(PosixDirectoryStoreNames, UsualSpellingsAreFoundWithoutReadingTheDirectory) {
  struct Case {
    std::vector<std::string> names;  // each file holds its own name
    std::string found;               // empty: none
    int directory_reads;
    std::string refused_with = {};  // the second file of a refusal, `found` the first
  };
  for (const Case& c : std::vector<Case>{
           {{"DESCRIPT.ION"}, "DESCRIPT.ION", 0},
           {{"descript.ion"}, "descript.ion", 0},
           {{"Descript.ion"}, "Descript.ion", 0},
           {{"DeScRiPt.IoN"}, "DeScRiPt.IoN", 1},
           {{"other.ion"}, "", 1},
           {{"DESCRIPT.ION", "descript.ion"}, "DESCRIPT.ION", 0, "descript.ion"},
           {{"descript.ion", "Descript.ion", "DESCRIPT.ION"}, "DESCRIPT.ION", 0, "descript.ion"},
           {{"Descript.ion", "DESCRIPT.ION"}, "DESCRIPT.ION", 0, "Descript.ion"},
           {{"Descript.ion", "descript.ion"}, "Descript.ion", 0, "descript.ion"},
           {{"dEsCrIpT.iOn", "DeScRiPt.IoN"}, "DeScRiPt.IoN", 1, "dEsCrIpT.iOn"},
           // Not seen: an unusual spelling beside a probed name.
           {{"descript.ion", "Descript.ION"}, "descript.ion", 0},
       }) {
    TempDirectory dir;
    for (const std::string& name : c.names) WriteFile(dir / name, name);
    int directory_reads = 0;
    PosixDirectoryStore store(Options(true, [&](StoreStep step) {
      if (step == StoreStep::kListDirectory) ++directory_reads;
    }));
    Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(dir.path().string());
    ASSERT_TRUE(locked.ok());
    Result<std::optional<std::string_view>, StoreError> content = locked.value()->Read();
    EXPECT_EQ(directory_reads, c.directory_reads) << c.names[0];
    if (!c.refused_with.empty()) {
      ASSERT_FALSE(content.ok()) << c.names[0];
      // Both files, in either order (the line names them in byte order).
      EXPECT_EQ((std::set<std::string>{content.error().path, content.error().other_path}),
                (std::set<std::string>{dir / c.found, dir / c.refused_with}));
      EXPECT_EQ(content.error().refusal,
                "both hold descriptions; merge them into one file (descript.ion) and delete the other");
      // A change is refused as well, and no file is touched.
      EXPECT_FALSE(locked.value()->Replace("x\r\n").ok());
      for (const std::string& name : c.names) EXPECT_EQ(ReadFile(dir / name), name);
      continue;
    }
    ASSERT_TRUE(content.ok());
    EXPECT_EQ(content->value_or(""), c.found) << c.names[0];
  }
}

// Temporary files, with the unnamed temporary file and with the named
// fallback alike.
class TemporaryFiles : public ::testing::TestWithParam<bool> {};

// An update killed after it swapped its new file in leaves the old file
// under its temporary name; the next update removes it.
TEST_P(TemporaryFiles, AnUpdateKilledAfterTheSwapLeavesNothingBehind) {
  const bool unnamed = GetParam();
  TempDirectory dir;
  WriteFile(dir / "DESCRIPT.ION", "old\r\n");
  // The update runs in a child because ::_exit ends a process without running destructors. What
  // the store would have tidied up stays behind, as after a kill.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PosixDirectoryStore killed(Options(unnamed, [](StoreStep step) {
      // The exit code 0 means that the step was reached; a Replace that returns ends in 11
      // instead.
      if (step == StoreStep::kAfterExchange) ::_exit(0);
    }));
    Result<std::unique_ptr<LockedDirectory>, StoreError> locked = killed.Lock(dir.path().string());
    // Code 10 means that the preparation failed, which must not pass for a missing swap.
    if (!locked.ok() || !locked.value()->Read().ok()) ::_exit(10);
    (void)locked.value()->Replace("new\r\n");
    ::_exit(11);  // no swap on this file system: nothing to test
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == 11) GTEST_SKIP() << "this file system has no RENAME_EXCHANGE";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // Reads the directory anew at each call, so it can be used before and after the second update.
  auto entries = [&] {
    return std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator());
  };
  EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), "new\r\n");
  ASSERT_EQ(entries(), 2) << "the new file and the old one under its temporary name";

  // A new store knows nothing of the killed one and can recognise the leftover only by what is on
  // disk. The child's lock ended with the child, so Lock does not wait.
  PosixDirectoryStore store(Options(unnamed));
  Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(dir.path().string());
  ASSERT_TRUE(locked.ok());
  ASSERT_TRUE(locked.value()->Read().ok());
  ASSERT_TRUE(locked.value()->Replace("newer\r\n").ok());
  EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), "newer\r\n");
  EXPECT_EQ(entries(), 1) << "the old file is gone";
}

// An update killed at any step of a replace, of a new file or of one that
// stands, leaves the old or the new file and at most its temporary file;
// the next lock, even one that only reads, removes that. Names that merely
// look like it (a user's, an older form) are never touched.
TEST_P(TemporaryFiles, AnUpdateKilledAtAnyStepLeavesNothingAfterTheNextLock) {
  const bool unnamed = GetParam();
  const std::vector<std::string> users = {".DESCRIPT.ION.new", ".DESCRIPT.ION.12-0000000000000001.zundral-new",
                                          ".descript.ion.zundral-new", kTemporary + "~"};
  struct Case {
    std::string file;  // the DESCRIPT.ION that stands before, as named; empty: none
    StoreStep step;    // the step at which the update is killed
  };
  const Case cases[] = {
      {"DESCRIPT.ION", StoreStep::kBeforeRecheck},
      {"DESCRIPT.ION", StoreStep::kAfterRecheck},
      {"DESCRIPT.ION", StoreStep::kBeforeMove},
      {"DESCRIPT.ION", StoreStep::kAfterExchange},
      {"DeScRiPt.IoN", StoreStep::kListDirectory},
      {"", StoreStep::kListDirectory},
      {"", StoreStep::kBeforeRecheck},
      {"", StoreStep::kAfterRecheck},
      {"", StoreStep::kBeforeMove},
  };
  for (const Case& c : cases) {
    const std::string label = (c.file.empty() ? "no file" : c.file) + ", step " + std::to_string(int(c.step));
    TempDirectory dir;
    for (const std::string& name : users) WriteFile(dir / name, name);
    if (!c.file.empty()) WriteFile(dir / c.file, "old\r\n");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PosixDirectoryStore killed(Options(unnamed, [&](StoreStep step) {
        if (step == c.step) ::_exit(0);
      }));
      Result<std::unique_ptr<LockedDirectory>, StoreError> locked = killed.Lock(dir.path().string());
      if (!locked.ok() || !locked.value()->Read().ok()) ::_exit(10);
      (void)locked.value()->Replace("new\r\n");
      ::_exit(11);  // never at that step
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << label;
    if (WEXITSTATUS(status) == 11 && c.step == StoreStep::kAfterExchange) continue;  // no RENAME_EXCHANGE here
    ASSERT_EQ(WEXITSTATUS(status), 0) << label;
    if (c.step != StoreStep::kListDirectory) {
      EXPECT_TRUE(std::filesystem::exists(dir / kTemporary)) << label << ": the kill left a temporary file";
    }

    PosixDirectoryStore store(Options(unnamed));
    Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(dir.path().string());
    ASSERT_TRUE(locked.ok());
    ASSERT_TRUE(locked.value()->Read().ok()) << label;
    std::vector<std::string> expected = users;
    if (!c.file.empty()) expected.push_back(c.file);
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected) << label;
    for (const std::string& name : users) EXPECT_EQ(ReadFile(dir / name), name) << label;
    if (!c.file.empty()) {
      EXPECT_EQ(ReadFile(dir / c.file), c.step == StoreStep::kAfterExchange ? "new\r\n" : "old\r\n") << label;
    }
  }
}

// What holds the temporary name and is no leftover of an update (a
// directory, a symbolic link, a file with a second link) is left alone: a
// replace then fails naming it, with DESCRIPT.ION as it was, and appends
// go on.
TEST_P(TemporaryFiles, WhatHoldsTheTemporaryNameIsKeptAndNamed) {
  const bool unnamed = GetParam();
  const std::vector<std::function<void(const TempDirectory&)>> holders = {
      [](const TempDirectory& dir) { std::filesystem::create_directory(dir / kTemporary); },
      [](const TempDirectory& dir) { std::filesystem::create_symlink("DESCRIPT.ION", dir / kTemporary); },
      [](const TempDirectory& dir) {
        WriteFile(dir / "linked", "two links");
        ASSERT_EQ(::link((dir / "linked").c_str(), (dir / kTemporary).c_str()), 0);
      },
  };
  for (size_t i = 0; i < holders.size(); ++i) {
    TempDirectory dir;
    WriteFile(dir / "DESCRIPT.ION", "old\r\n");
    holders[i](dir);
    const auto held = std::filesystem::symlink_status(dir / kTemporary).type();
    PosixDirectoryStore store(Options(unnamed));
    Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(dir.path().string());
    ASSERT_TRUE(locked.ok());
    ASSERT_TRUE(locked.value()->Read().ok());
    Status<StoreError> replaced = locked.value()->Replace("new\r\n");
    ASSERT_FALSE(replaced.ok()) << i;
    EXPECT_EQ(replaced.error().error, Errno{EEXIST}) << i;
    EXPECT_EQ(replaced.error().path, dir / kTemporary) << i;
    EXPECT_EQ(std::filesystem::symlink_status(dir / kTemporary).type(), held) << i;
    EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), "old\r\n") << i;
    ASSERT_TRUE(locked.value()->Read().ok());
    ASSERT_TRUE(locked.value()->Append("A.ZIP a\r\n").ok()) << i;
    EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), "old\r\nA.ZIP a\r\n") << i;
  }
}

INSTANTIATE_TEST_SUITE_P(PosixDirectoryStore, TemporaryFiles, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // A test name may hold only letters, digits and underscores, hence the
                           // underscore here.
                           return std::string(info.param ? "unnamed" : "named_fallback");
                         });

// A killed update's leftover is looked for under its one name: no lock,
// read, append or replace reads the directory, however many files it holds.
TEST_F(PosixDirectoryStoreTest, LeftoversAreFoundWithoutReadingTheDirectory) {
  for (int i = 0; i < 300; ++i) WriteFile(dir / ("F" + std::to_string(i) + ".ZIP"), "");
  WriteFile(dir / "DESCRIPT.ION", "old\r\n");
  WriteFile(dir / kTemporary, "left by a killed update");
  int directory_reads = 0;
  PosixDirectoryStore counting(Options(true, [&](StoreStep step) {
    if (step == StoreStep::kListDirectory) ++directory_reads;
  }));
  for (const char* content : {"new\r\n", "newer\r\n"}) {
    Result<std::unique_ptr<LockedDirectory>, StoreError> locked = counting.Lock(dir.path().string());
    ASSERT_TRUE(locked.ok());
    ASSERT_TRUE(locked.value()->Read().ok());
    ASSERT_TRUE(locked.value()->Replace(content).ok());
    ASSERT_TRUE(locked.value()->Read().ok());
    ASSERT_TRUE(locked.value()->Append("A.ZIP a\r\n").ok());
    EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), std::string(content) + "A.ZIP a\r\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / kTemporary));
  EXPECT_EQ(directory_reads, 0);
}

// A write that fails or falls short (here: the file size limit) leaves
// exactly the old bytes. Appends that work are in the contract.
TEST_F(PosixDirectoryStoreTest, AFailedAppendLeavesTheOldBytes) {
  const std::string appended = "A.ZIP one\r\nB.ZIP two\r\nC.ZIP three\r\nD.ZIP four\r\n";
  WriteFile(dir / "descript.ion", appended);
  // The file has 47 bytes, so the limits are 47 and 52. At 47 no byte can be added and the write
  // fails outright; at 52 five bytes get in first and have to be taken back.
  for (const rlim_t room : {rlim_t{0}, rlim_t{5}}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      // Set in the child, so the parent's own writes are not limited. With SIGXFSZ ignored, a
      // write at the limit returns EFBIG instead of ending the process.
      const rlimit limit{appended.size() + room, RLIM_INFINITY};
      Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(dir.path().string());
      // The limit comes last in the chain, so it applies only once the lock and the read have
      // succeeded.
      if (!locked.ok() || !locked.value()->Read().ok() || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
      Status<StoreError> status = locked.value()->Append("E.ZIP this line does not fit\r\n");
      if (status.ok()) ::_exit(11);
      // Expected for both limits, even where the first write is merely short. The codes 10 to 13
      // each name a different failure, and the parent prints the status.
      if (status.error().error != Errno{EFBIG}) ::_exit(13);
      ::_exit(status.error().path == dir / "descript.ion" ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "room " << room << ": status " << status;
    // Read by the parent after the child has ended, so this is what really stayed in the file.
    EXPECT_EQ(ReadFile(dir / "descript.ion"), appended) << "room " << room;
  }
}

TEST_F(PosixDirectoryStoreTest, LockIsHeldUntilTheObjectGoes) {
  auto locked = Lock();
  EXPECT_TRUE(DirectoryIsLocked(dir.path()));
  ASSERT_TRUE(locked->Replace("A x\r\n").ok());
  // The lock is on the directory and not on the file, so putting a new file in place does not lose
  // it.
  EXPECT_TRUE(DirectoryIsLocked(dir.path())) << "the lock survives the rename";
  locked.reset();
  EXPECT_FALSE(DirectoryIsLocked(dir.path()));
}

TEST_F(PosixDirectoryStoreTest, LockEndsWithAKilledProcess) {
  // The child writes one byte here once it holds the lock, so the parent does not look too early.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(dir.path().string());
    if (!locked.ok()) ::_exit(1);
    (void)!::write(ready[1], "x", 1);
    // Keeps the lock until the signal comes; no destructor of the child ever runs.
    for (;;) ::pause();
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_TRUE(DirectoryIsLocked(dir.path()));
  ::kill(child, SIGKILL);
  // The signal may still be on its way when kill returns. Waiting for the child makes sure that
  // its descriptors are closed, and the lock gone with them, before the last check.
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_FALSE(DirectoryIsLocked(dir.path()));
}

TEST_F(PosixDirectoryStoreTest, ReadOnlyDirectoryKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  WriteFile(dir / "DESCRIPT.ION", "old\r\n");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  auto locked = Lock();
  Status<StoreError> status = locked->Replace("new\r\n");
  ::chmod(dir.path().c_str(), 0755);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().error, Errno{EACCES});
  // The file may be written; the directory refuses the new one.
  EXPECT_EQ(status.error().path, dir.path());
  EXPECT_TRUE(status.error().new_file_in_directory);
  EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), "old\r\n");
}

}  // namespace
}  // namespace zundral
