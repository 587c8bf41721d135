#include "shell/posix_directory_store.h"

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

unsigned long long InodeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Whether another open of the directory could take its lock now.
bool DirectoryIsLocked(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  EXPECT_GE(fd, 0);
  bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

PosixStoreOptions Options(bool unnamed_temporary, std::function<void(StoreStep)> on_step = {},
                          std::function<uint64_t()> next_token = {}) {
  PosixStoreOptions options;
  options.unnamed_temporary = unnamed_temporary;
  options.on_step = std::move(on_step);
  options.next_token = std::move(next_token);
  return options;
}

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
    std::sort(names.begin(), names.end());
    return names;
  }
  void MakeDirectory(std::string_view name) override { std::filesystem::create_directory(dir_ / name); }
  void MakeReadOnly(std::string_view name) override { ASSERT_EQ(::chmod((dir_ / name).c_str(), 0444), 0); }
  std::string ReadOnlyRefusal() const override { return "read-only (no write permission bit)"; }
  void HardLink(std::string_view name, std::string_view second) override {
    ASSERT_EQ(::link((dir_ / name).c_str(), (dir_ / second).c_str()), 0);
  }
  int Describe(const std::string& name, const std::string& description, std::vector<std::string>& errors) override {
    PosixHostFileSystem file_system;
    test::MapEnvironment environment({{"ZUNDRAL_DRIVE_C", Directory()}});
    DosPathTranslator translator(file_system, DriveMapFromVariables(environment), [](const std::string&) {});
    return RunCommandTail("/C DESCRIBE C:\\" + name + " \"" + description + "\"", translator, store_,
                          [&](const std::string& line) { errors.push_back(line); });
  }

 private:
  TempDirectory dir_;
  PosixDirectoryStore store_;
};

INSTANTIATE_TEST_SUITE_P(Posix, DirectoryStoreContract,
                         ::testing::Values([] { return std::unique_ptr<test::StoreHost>(new PosixStoreHost); }));

class PosixDirectoryStoreTest : public ::testing::Test {
 protected:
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
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(dir / "descript.ion"), 0666 & ~mask);
}

TEST_F(PosixDirectoryStoreTest, ReplaceKeepsThePermissions) {
  WriteFile(dir / "descript.ion", "old\r\n");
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

// An update that ends (as if killed) once its temporary file has its name
// leaves that file; the next replace removes it, with the unnamed temporary
// file and with the named fallback alike. Nothing else goes: not a user's
// file under the old fixed name or under the old inode-only form, not a
// name of the new form whose inode is another, or with a second link, or
// that is a directory or a symbolic link, and not an inode-less file of the
// creation form.
class TemporaryFiles : public ::testing::TestWithParam<bool> {};

// An update killed after it swapped its new file in leaves the old file
// under its temporary name; the next update removes it.
TEST_P(TemporaryFiles, AnUpdateKilledAfterTheSwapLeavesNothingBehind) {
  const bool unnamed = GetParam();
  TempDirectory dir;
  WriteFile(dir / "DESCRIPT.ION", "old\r\n");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PosixDirectoryStore killed(Options(unnamed, [](StoreStep step) {
      if (step == StoreStep::kAfterExchange) ::_exit(0);
    }));
    Result<std::unique_ptr<LockedDirectory>, StoreError> locked = killed.Lock(dir.path().string());
    if (!locked.ok() || !locked.value()->Read().ok()) ::_exit(10);
    (void)locked.value()->Replace("new\r\n");
    ::_exit(11);  // no swap on this file system: nothing to test
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == 11) GTEST_SKIP() << "this file system has no RENAME_EXCHANGE";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  auto entries = [&] {
    return std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator());
  };
  EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), "new\r\n");
  ASSERT_EQ(entries(), 2) << "the new file and the old one under its temporary name";

  PosixDirectoryStore store(Options(unnamed));
  Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(dir.path().string());
  ASSERT_TRUE(locked.ok());
  ASSERT_TRUE(locked.value()->Read().ok());
  ASSERT_TRUE(locked.value()->Replace("newer\r\n").ok());
  EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), "newer\r\n");
  EXPECT_EQ(entries(), 1) << "the old file is gone";
}

TEST_P(TemporaryFiles, AKilledUpdatesLeftoverIsRemovedAndNothingElse) {
  const bool unnamed = GetParam();
  TempDirectory dir;
  WriteFile(dir / "DESCRIPT.ION", "old\r\n");
  std::vector<std::string> users = {".DESCRIPT.ION.new", "keep-link", CreationNameFor(5)};
  WriteFile(dir / users[0], "a user's file");
  WriteFile(dir / "linked", "two links");
  ASSERT_EQ(::link((dir / "linked").c_str(), (dir / users[1]).c_str()), 0);
  WriteFile(dir / users[2], "");
  auto rename_to = [&](const std::string& from, const std::string& to) {
    std::filesystem::rename(dir / from, dir / to);
    users.push_back(to);
  };
  rename_to("linked", TemporaryNameFor(InodeOf(dir / "linked"), 1));
  WriteFile(dir / "old-form", "x");
  rename_to("old-form", ".DESCRIPT.ION." + std::to_string(InodeOf(dir / "old-form")) + ".zundral-new");
  WriteFile(dir / "other", "x");
  rename_to("other", TemporaryNameFor(InodeOf(dir / "other") + 1, 2));
  std::filesystem::create_directory(dir / "sub");
  rename_to("sub", TemporaryNameFor(InodeOf(dir / "sub"), 3));
  std::filesystem::create_symlink("DESCRIPT.ION", dir / "link");
  rename_to("link", TemporaryNameFor(InodeOf(dir / "link"), 4));
  const auto user_count = static_cast<std::ptrdiff_t>(users.size());

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PosixDirectoryStore killed(Options(unnamed, [](StoreStep step) {
      if (step == StoreStep::kBeforeRecheck) ::_exit(0);
    }));
    Result<std::unique_ptr<LockedDirectory>, StoreError> locked = killed.Lock(dir.path().string());
    if (!locked.ok() || !locked.value()->Read().ok()) ::_exit(10);
    (void)locked.value()->Replace("new\r\n");
    ::_exit(11);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  auto entries = [&] {
    return std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator());
  };
  ASSERT_EQ(entries(), user_count + 2) << "DESCRIPT.ION, the users' names and one leftover";
  EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), "old\r\n");

  PosixDirectoryStore store(Options(unnamed));
  Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(dir.path().string());
  ASSERT_TRUE(locked.ok());
  ASSERT_TRUE(locked.value()->Read().ok());
  ASSERT_TRUE(locked.value()->Replace("new\r\n").ok());
  EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), "new\r\n");
  EXPECT_EQ(entries(), user_count + 1) << "the leftover is gone";
  for (const std::string& name : users)
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir / name))) << name;
  EXPECT_EQ(ReadFile(dir / users[0]), "a user's file");
}

INSTANTIATE_TEST_SUITE_P(PosixDirectoryStore, TemporaryFiles, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "unnamed" : "named_fallback");
                         });

// Names already taken, even every name the store would try first, never
// block a replace: it goes on to further names.
TEST_F(PosixDirectoryStoreTest, TakenTemporaryNamesAreSkipped) {
  uint64_t next = 1;
  PosixDirectoryStore counting(Options(false, {}, [&] { return next++; }));
  for (uint64_t token = 1; token <= 16; ++token) std::filesystem::create_directory(dir / CreationNameFor(token));
  WriteFile(dir / "DESCRIPT.ION", "old\r\n");
  Result<std::unique_ptr<LockedDirectory>, StoreError> locked = counting.Lock(dir.path().string());
  ASSERT_TRUE(locked.ok());
  ASSERT_TRUE(locked.value()->Read().ok());
  ASSERT_TRUE(locked.value()->Replace("new\r\n").ok());
  EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), "new\r\n");
  for (uint64_t token = 1; token <= 16; ++token)
    EXPECT_TRUE(std::filesystem::is_directory(dir / CreationNameFor(token)));
}

TEST_F(PosixDirectoryStoreTest, TemporaryNamesAreReadBackOnlyInTheirOwnForm) {
  unsigned long long inode = 0;
  EXPECT_TRUE(IsOwnTemporaryName(TemporaryNameFor(1234, 0), inode));
  EXPECT_EQ(inode, 1234u);
  EXPECT_TRUE(IsOwnTemporaryName(TemporaryNameFor(99, 0xfedcba9876543210), inode));
  EXPECT_EQ(inode, 99u);
  for (const std::string& name : std::vector<std::string>{
           ".DESCRIPT.ION.new", ".DESCRIPT.ION..zundral-new", ".DESCRIPT.ION.12.zundral-new", CreationNameFor(12),
           ".DESCRIPT.ION.12-00000000000000a.zundral-new", ".DESCRIPT.ION.12-00000000000000aX.zundral-new",
           ".DESCRIPT.ION.12-00000000000000AB.zundral-new", ".DESCRIPT.ION.-0000000000000001.zundral-new",
           "DESCRIPT.ION.12-0000000000000001.zundral-new", ".descript.ion.12-0000000000000001.zundral-new",
           ".DESCRIPT.ION.12-0000000000000001.zundral-new~"})
    EXPECT_FALSE(IsOwnTemporaryName(name, inode)) << name;
}

// A write that fails or falls short (here: the file size limit) leaves
// exactly the old bytes. Appends that work are in the contract.
TEST_F(PosixDirectoryStoreTest, AFailedAppendLeavesTheOldBytes) {
  const std::string appended = "A.ZIP one\r\nB.ZIP two\r\nC.ZIP three\r\nD.ZIP four\r\n";
  WriteFile(dir / "descript.ion", appended);
  for (const rlim_t room : {rlim_t{0}, rlim_t{5}}) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{appended.size() + room, RLIM_INFINITY};
      Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(dir.path().string());
      if (!locked.ok() || !locked.value()->Read().ok() || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
      Status<StoreError> status = locked.value()->Append("E.ZIP this line does not fit\r\n");
      if (status.ok()) ::_exit(11);
      if (status.error().error != Errno{EFBIG}) ::_exit(13);
      ::_exit(status.error().path == dir / "descript.ion" ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "room " << room << ": status " << status;
    EXPECT_EQ(ReadFile(dir / "descript.ion"), appended) << "room " << room;
  }
}

TEST_F(PosixDirectoryStoreTest, LockIsHeldUntilTheObjectGoes) {
  auto locked = Lock();
  EXPECT_TRUE(DirectoryIsLocked(dir.path()));
  ASSERT_TRUE(locked->Replace("A x\r\n").ok());
  EXPECT_TRUE(DirectoryIsLocked(dir.path())) << "the lock survives the rename";
  locked.reset();
  EXPECT_FALSE(DirectoryIsLocked(dir.path()));
}

TEST_F(PosixDirectoryStoreTest, LockEndsWithAKilledProcess) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(dir.path().string());
    if (!locked.ok()) ::_exit(1);
    (void)!::write(ready[1], "x", 1);
    for (;;) ::pause();
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_TRUE(DirectoryIsLocked(dir.path()));
  ::kill(child, SIGKILL);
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
