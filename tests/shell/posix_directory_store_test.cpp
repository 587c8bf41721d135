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

#include "tests/support/file_bytes.h"
#include "tests/support/temp_directory.h"

namespace zundral {
namespace {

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

TEST_F(PosixDirectoryStoreTest, NewFileIsCreatedUnderTheUpperCaseName) {
  auto locked = Lock();
  bool found = true;
  EXPECT_EQ(Read(*locked, found), "");
  EXPECT_FALSE(found);
  ASSERT_TRUE(locked->Replace("A x\r\n").ok());
  EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), "A x\r\n");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(dir / "DESCRIPT.ION"), 0666 & ~mask);
  EXPECT_EQ(Read(*locked, found), "A x\r\n");
  EXPECT_TRUE(found);
}

TEST_F(PosixDirectoryStoreTest, ReplaceKeepsTheNameAsItStandsAndThePermissions) {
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

TEST_F(PosixDirectoryStoreTest, ExactNameWinsThenTheFirstCaseVariantInByteOrder) {
  WriteFile(dir / "descript.ion", "lower");
  WriteFile(dir / "Descript.Ion", "mixed");
  {
    auto locked = Lock();
    bool found = false;
    EXPECT_EQ(Read(*locked, found), "mixed");
  }
  WriteFile(dir / "DESCRIPT.ION", "exact");
  auto locked = Lock();
  bool found = false;
  EXPECT_EQ(Read(*locked, found), "exact");
}

TEST_F(PosixDirectoryStoreTest, RemoveDeletesTheFileAndAMissingFileIsNoError) {
  WriteFile(dir / "descript.ion", "A x\r\n");
  auto locked = Lock();
  ASSERT_TRUE(locked->Remove().ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "descript.ion"));
  EXPECT_TRUE(locked->Remove().ok());
}

// A temporary file that a killed update left carries its own inode number
// in its name; the next replace removes it and nothing else: not a user's
// file or directory under the old fixed name, not a file of the same form
// whose inode number is another.
TEST_F(PosixDirectoryStoreTest, OnlyTemporaryFilesOfKilledUpdatesAreRemoved) {
  WriteFile(dir / "left", "half written");
  const std::string left = TemporaryNameFor(InodeOf(dir / "left"), 0);
  std::filesystem::rename(dir / "left", dir / left);
  WriteFile(dir / ".DESCRIPT.ION.new", "a user's file");
  WriteFile(dir / "other", "not ours");
  const std::string lookalike = TemporaryNameFor(InodeOf(dir / "other") + 1, 7);
  std::filesystem::rename(dir / "other", dir / lookalike);
  std::filesystem::create_directories(dir / "sub");
  const std::string directory_lookalike = TemporaryNameFor(InodeOf(dir / "sub"), 0);
  std::filesystem::rename(dir / "sub", dir / directory_lookalike);

  auto locked = Lock();
  bool found = true;
  Read(*locked, found);
  EXPECT_FALSE(found) << "a temporary file is never read as DESCRIPT.ION";
  ASSERT_TRUE(locked->Replace("A x\r\n").ok());
  EXPECT_FALSE(std::filesystem::exists(dir / left));
  EXPECT_EQ(ReadFile(dir / ".DESCRIPT.ION.new"), "a user's file");
  EXPECT_EQ(ReadFile(dir / lookalike), "not ours");
  EXPECT_TRUE(std::filesystem::is_directory(dir / directory_lookalike));
  EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), "A x\r\n");
}

TEST_F(PosixDirectoryStoreTest, TemporaryNamesAreReadBackOnlyInTheirOwnForm) {
  unsigned long long inode = 0;
  EXPECT_TRUE(IsOwnTemporaryName(TemporaryNameFor(1234, 0), inode));
  EXPECT_EQ(inode, 1234u);
  EXPECT_TRUE(IsOwnTemporaryName(TemporaryNameFor(99, 3), inode));
  EXPECT_EQ(inode, 99u);
  for (const std::string name : {".DESCRIPT.ION.new", ".DESCRIPT.ION..zundral-new", ".DESCRIPT.ION.12x.zundral-new",
                                 ".DESCRIPT.ION.12-.zundral-new", "DESCRIPT.ION.12.zundral-new",
                                 ".descript.ion.12.zundral-new", ".DESCRIPT.ION.12.zundral-new~"})
    EXPECT_FALSE(IsOwnTemporaryName(name, inode)) << name;
}

// A new line goes at the end in one write; a write that fails or falls
// short (here: the file size limit) leaves exactly the old bytes.
TEST_F(PosixDirectoryStoreTest, AppendAddsAtTheEndAndAFailedAppendLeavesTheOldBytes) {
  const std::string old = "A.ZIP one\r\nB.ZIP two";
  WriteFile(dir / "descript.ion", old);
  {
    auto locked = Lock();
    bool found = false;
    EXPECT_EQ(Read(*locked, found), old);
    ASSERT_TRUE(locked->CanAppend());
    ASSERT_TRUE(locked->Append("\r\nC.ZIP three\r\n").ok());
    ASSERT_TRUE(locked->Append("D.ZIP four\r\n").ok());
  }
  const std::string appended = old + "\r\nC.ZIP three\r\nD.ZIP four\r\n";
  EXPECT_EQ(ReadFile(dir / "descript.ion"), appended);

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
      ::_exit(status.error().path == dir / "descript.ion" ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "room " << room << ": status " << status;
    EXPECT_EQ(ReadFile(dir / "descript.ion"), appended) << "room " << room;
  }
}

TEST_F(PosixDirectoryStoreTest, NothingToAppendToWithoutAFile) {
  auto locked = Lock();
  bool found = true;
  Read(*locked, found);
  EXPECT_FALSE(found);
  EXPECT_FALSE(locked->CanAppend());
  EXPECT_FALSE(locked->Append("A x\r\n").ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "DESCRIPT.ION"));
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

TEST_F(PosixDirectoryStoreTest, ErrorsCarryErrnoAndThePath) {
  Result<std::unique_ptr<LockedDirectory>, StoreError> missing = store.Lock(dir / "missing");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().error, Errno{ENOENT});
  EXPECT_EQ(missing.error().path, dir / "missing");

  // A directory in the file's place is refused for reading, replacing and
  // removing, and the refused replace leaves nothing behind.
  std::filesystem::create_directory(dir / "Descript.ion");
  auto locked = Lock();
  Result<std::optional<std::string_view>, StoreError> content = locked->Read();
  ASSERT_FALSE(content.ok());
  EXPECT_EQ(content.error().error, Errno{0});
  EXPECT_EQ(content.error().refusal, "a directory, not a regular file");
  EXPECT_EQ(content.error().path, dir / "Descript.ion");
  Status<StoreError> status = locked->Replace("A x\r\n");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().refusal, "a directory, not a regular file");
  EXPECT_FALSE(locked->Remove().ok());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Descript.ion"));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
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
  EXPECT_EQ(status.error().path, dir / "DESCRIPT.ION");
  EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), "old\r\n");
}

}  // namespace
}  // namespace zundral
