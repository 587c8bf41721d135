#include "shell/posix_directory_store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "tests/shell/temp_directory.h"

namespace zundral {
namespace {

using testing::ReadFile;
using testing::TempDirectory;
using testing::WriteFile;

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
    Result<std::optional<std::string>, StoreError> content = locked.Read();
    EXPECT_TRUE(content.ok()) << content.error().error.value;
    found = content.ok() && content->has_value();
    return found ? *content.value() : "";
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

TEST_F(PosixDirectoryStoreTest, TemporaryFileLeftByAKilledUpdateIsNeverReadAndIsRemoved) {
  WriteFile(dir / kDescriptIonTemporaryName, "half written");
  auto locked = Lock();
  EXPECT_FALSE(std::filesystem::exists(dir / kDescriptIonTemporaryName));
  bool found = true;
  Read(*locked, found);
  EXPECT_FALSE(found);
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

  // A directory in the file's place can be neither read nor replaced, and
  // the failed replace leaves nothing behind.
  std::filesystem::create_directory(dir / "DESCRIPT.ION");
  auto locked = Lock();
  Result<std::optional<std::string>, StoreError> content = locked->Read();
  ASSERT_FALSE(content.ok());
  EXPECT_EQ(content.error().error, Errno{EISDIR});
  EXPECT_EQ(content.error().path, dir / "DESCRIPT.ION");
  Status<StoreError> status = locked->Replace("A x\r\n");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().error, Errno{EISDIR});
  EXPECT_EQ(status.error().path, dir / "DESCRIPT.ION");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "DESCRIPT.ION"));
  EXPECT_FALSE(std::filesystem::exists(dir / kDescriptIonTemporaryName));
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
