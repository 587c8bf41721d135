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
#include <vector>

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

PosixStoreOptions Options(bool unnamed_temporary, std::function<void(StoreStep)> on_step = {},
                          std::function<uint64_t()> next_token = {}) {
  PosixStoreOptions options;
  options.unnamed_temporary = unnamed_temporary;
  options.on_step = std::move(on_step);
  options.next_token = std::move(next_token);
  return options;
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

TEST_F(PosixDirectoryStoreTest, NewFileIsCreatedUnderTheLowerCaseName) {
  auto locked = Lock();
  bool found = true;
  EXPECT_EQ(Read(*locked, found), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(locked->FilePath(), dir / "descript.ion");
  ASSERT_TRUE(locked->Replace("A x\r\n").ok());
  EXPECT_EQ(ReadFile(dir / "descript.ion"), "A x\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "DESCRIPT.ION"));
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(dir / "descript.ion"), 0666 & ~mask);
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

// The three usual spellings are looked up by name, in this order; the
// directory is read only when none of them stands, and then the first
// other spelling in byte order is taken.
TEST(PosixDirectoryStoreNames, UsualSpellingsAreFoundWithoutReadingTheDirectory) {
  struct Case {
    std::vector<std::string> names;  // each file holds its own name
    std::string found;               // empty: none
    int directory_reads;
  };
  for (const Case& c : std::vector<Case>{
           {{"DESCRIPT.ION"}, "DESCRIPT.ION", 0},
           {{"descript.ion"}, "descript.ion", 0},
           {{"Descript.ion"}, "Descript.ion", 0},
           {{"descript.ion", "Descript.ion", "DESCRIPT.ION"}, "descript.ion", 0},
           {{"Descript.ion", "DESCRIPT.ION"}, "DESCRIPT.ION", 0},
           {{"dEsCrIpT.iOn", "DeScRiPt.IoN"}, "DeScRiPt.IoN", 1},
           {{"other.ion"}, "", 1},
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
    ASSERT_TRUE(content.ok());
    EXPECT_EQ(content->value_or(""), c.found) << c.names[0];
    EXPECT_EQ(directory_reads, c.directory_reads) << c.names[0];
  }
}

TEST_F(PosixDirectoryStoreTest, RemoveDeletesTheFileAndAMissingFileIsNoError) {
  WriteFile(dir / "descript.ion", "A x\r\n");
  auto locked = Lock();
  ASSERT_TRUE(locked->Remove().ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "descript.ion"));
  EXPECT_TRUE(locked->Remove().ok());
}

// An update that ends (as if killed) once its temporary file has its name
// leaves that file; the next replace removes it, with the unnamed temporary
// file and with the named fallback alike. Nothing else goes: not a user's
// file under the old fixed name or under the old inode-only form, not a
// name of the new form whose inode is another, or with a second link, or
// that is a directory or a symbolic link, and not an inode-less file of the
// creation form.
class TemporaryFiles : public ::testing::TestWithParam<bool> {};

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
  for (const std::string& name : users) EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir / name))) << name;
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
  for (uint64_t token = 1; token <= 16; ++token) EXPECT_TRUE(std::filesystem::is_directory(dir / CreationNameFor(token)));
}

TEST_F(PosixDirectoryStoreTest, TemporaryNamesAreReadBackOnlyInTheirOwnForm) {
  unsigned long long inode = 0;
  EXPECT_TRUE(IsOwnTemporaryName(TemporaryNameFor(1234, 0), inode));
  EXPECT_EQ(inode, 1234u);
  EXPECT_TRUE(IsOwnTemporaryName(TemporaryNameFor(99, 0xfedcba9876543210), inode));
  EXPECT_EQ(inode, 99u);
  for (const std::string& name : std::vector<std::string>{".DESCRIPT.ION.new", ".DESCRIPT.ION..zundral-new", ".DESCRIPT.ION.12.zundral-new", CreationNameFor(12),
        ".DESCRIPT.ION.12-00000000000000a.zundral-new", ".DESCRIPT.ION.12-00000000000000aX.zundral-new",
        ".DESCRIPT.ION.12-00000000000000AB.zundral-new", ".DESCRIPT.ION.-0000000000000001.zundral-new",
        "DESCRIPT.ION.12-0000000000000001.zundral-new", ".descript.ion.12-0000000000000001.zundral-new",
        ".DESCRIPT.ION.12-0000000000000001.zundral-new~"})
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
      if (status.error().error != Errno{EFBIG}) ::_exit(13);
      ::_exit(status.error().path == dir / "descript.ion" ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "room " << room << ": status " << status;
    EXPECT_EQ(ReadFile(dir / "descript.ion"), appended) << "room " << room;
  }
}

// A file larger than a piece comes in several, in order, and nothing more
// is read once the visitor has enough; an append then adds to that file.
TEST_F(PosixDirectoryStoreTest, ScanHandsTheFileInPiecesUntilTheVisitorStops) {
  std::string large;
  for (int i = 0; large.size() < 40000; ++i) large += "F" + std::to_string(1000000 + i) + ".ZIP a description\r\n";
  WriteFile(dir / "DESCRIPT.ION", large);
  {
    auto locked = Lock();
    std::vector<std::string> pieces;
    Result<bool, StoreError> scanned = locked->Scan([&](std::string_view bytes) {
      pieces.emplace_back(bytes);
      return true;
    });
    ASSERT_TRUE(scanned.ok());
    EXPECT_TRUE(scanned.value());
    EXPECT_GT(pieces.size(), 1u);
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    EXPECT_EQ(joined, large);

    size_t first_only = 0;
    scanned = locked->Scan([&](std::string_view bytes) {
      first_only += bytes.size();
      return false;
    });
    ASSERT_TRUE(scanned.ok());
    EXPECT_EQ(first_only, pieces.front().size());
    ASSERT_TRUE(locked->CanAppend());
    ASSERT_TRUE(locked->Append("NEW.ZIP added\r\n").ok());
  }
  EXPECT_EQ(ReadFile(dir / "DESCRIPT.ION"), large + "NEW.ZIP added\r\n");

  std::filesystem::remove(dir / "DESCRIPT.ION");
  auto locked = Lock();
  bool visited = false;
  Result<bool, StoreError> scanned = locked->Scan([&](std::string_view) { return visited = true; });
  ASSERT_TRUE(scanned.ok());
  EXPECT_FALSE(scanned.value());
  EXPECT_FALSE(visited);
  EXPECT_FALSE(locked->CanAppend());
}

TEST_F(PosixDirectoryStoreTest, NothingToAppendToWithoutAFile) {
  auto locked = Lock();
  bool found = true;
  Read(*locked, found);
  EXPECT_FALSE(found);
  EXPECT_FALSE(locked->CanAppend());
  EXPECT_FALSE(locked->Append("A x\r\n").ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "descript.ion"));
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
