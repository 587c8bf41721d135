#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <thread>

#include "dos/dos_path.h"
#include "os/win32_host_file_system.h"
#include "shell/describe_command.h"
#include "shell/win32_directory_store.h"
#include "win32_temp_directory.h"

namespace zundral {
namespace {

// DESCRIBE carried out with the Windows store on a temporary directory
// mapped as drive Q:.
struct StoreFixture {
  test::Win32TempDirectory dir;
  Win32HostFileSystem fs;
  Win32DirectoryStore store;
  std::vector<std::string> errors;

  int Describe(const std::string& name, const std::string& description) {
    DosPathTranslator translator(fs, DriveMap{{'Q', DriveMapping{dir.Path(), "test"}}}, {}, HostPathStyle::kWindows);
    return RunCommandTail("/C DESCRIBE Q:\\" + name + " \"" + description + "\"", translator, store,
                          [this](const std::string& line) { errors.push_back(line); });
  }
  DWORD Attributes(const std::string& name) const { return ::GetFileAttributesW(dir.Native(name).c_str()); }
};

TEST(Win32DirectoryStoreTest, ANewFileIsDescriptIonInLowerCaseAndGrowsByAppends) {
  StoreFixture f;
  f.dir.Write("A.ZIP", "");
  f.dir.Write("B.ZIP", "");
  ASSERT_EQ(f.Describe("A.ZIP", "first"), 0);
  ASSERT_EQ(f.Describe("B.ZIP", "second"), 0);
  EXPECT_EQ(f.dir.Read("descript.ion"), "A.ZIP first\r\nB.ZIP second\r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(f.dir.Native("")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.ZIP", "B.ZIP", "descript.ion"}));  // no temporary file left
  EXPECT_TRUE(f.errors.empty());
}

TEST(Win32DirectoryStoreTest, ARewriteKeepsTheNameAndAttributesAndRemovesLeftovers) {
  StoreFixture f;
  f.dir.Write("A.ZIP", "");
  f.dir.Write("Descript.Ion", "A.ZIP old\r\n");
  ASSERT_TRUE(::SetFileAttributesW(f.dir.Native("Descript.Ion").c_str(), FILE_ATTRIBUTE_HIDDEN));
  const std::string leftover = Win32TemporaryNameFor(0x1234);
  f.dir.Write(leftover, "from a killed update");
  f.dir.Write(".DESCRIPT.ION.mine", "not of the temporary form");

  ASSERT_EQ(f.Describe("A.ZIP", "new"), 0);
  EXPECT_EQ(f.dir.Read("Descript.Ion"), "A.ZIP new\r\n");
  bool found_as_written = false;
  for (const auto& entry : std::filesystem::directory_iterator(f.dir.Native("")))
    found_as_written = found_as_written || entry.path().filename() == "Descript.Ion";
  EXPECT_TRUE(found_as_written);
  EXPECT_TRUE(f.Attributes("Descript.Ion") & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(f.Attributes(leftover), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(f.Attributes(".DESCRIPT.ION.mine"), INVALID_FILE_ATTRIBUTES);
}

TEST(Win32DirectoryStoreTest, RefusesWhatIsNoWritableFile) {
  struct Case {
    const char* what;
    std::function<void(test::Win32TempDirectory&)> make;
    const char* refusal;
  };
  const Case cases[] = {
      {"read-only attribute",
       [](test::Win32TempDirectory& dir) {
         dir.Write("DESCRIPT.ION", "A.ZIP old\r\n");
         ::SetFileAttributesW(dir.Native("DESCRIPT.ION").c_str(), FILE_ATTRIBUTE_READONLY);
       },
       "read-only (the read-only attribute is set)"},
      {"directory",
       [](test::Win32TempDirectory& dir) { std::filesystem::create_directory(dir.Native("DESCRIPT.ION")); },
       "a directory, not a regular file"},
  };
  for (const Case& c : cases) {
    StoreFixture f;
    f.dir.Write("A.ZIP", "");
    c.make(f.dir);
    EXPECT_EQ(f.Describe("A.ZIP", "new"), shell_exit::kStoreFailed) << c.what;
    ASSERT_EQ(f.errors.size(), 1u) << c.what;
    EXPECT_NE(f.errors[0].find(c.refusal), std::string::npos) << f.errors[0];
  }
  // The read-only file is as it was.
  StoreFixture f;
  f.dir.Write("A.ZIP", "");
  cases[0].make(f.dir);
  (void)f.Describe("A.ZIP", "new");
  EXPECT_EQ(f.dir.Read("DESCRIPT.ION"), "A.ZIP old\r\n");
}

TEST(Win32DirectoryStoreTest, ADeviceIsNoDirectoryToLock) {
  test::Win32TempDirectory dir;
  Win32DirectoryStore store;
  Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(dir / "NUL");
  ASSERT_FALSE(locked.ok());
  EXPECT_EQ(locked.error().refusal, "a device, not a directory");
}

TEST(Win32DirectoryStoreTest, OneHolderAtATimeAndNoOtherWriterWhileHeld) {
  test::Win32TempDirectory dir;
  dir.Write("DESCRIPT.ION", "A.ZIP a\r\n");
  Win32DirectoryStore store;
  Result<std::unique_ptr<LockedDirectory>, StoreError> held = store.Lock(dir.Path());
  ASSERT_TRUE(held.ok());
  ASSERT_TRUE(held.value()->Read().ok());

  // Another program cannot open the file to write it while it is held.
  HANDLE writer = ::CreateFileW(dir.Native("DESCRIPT.ION").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);

  // A second holder waits until the first lets go.
  std::future<bool> second = std::async(std::launch::async, [&] { return store.Lock(dir.Path()).ok(); });
  EXPECT_EQ(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  ASSERT_TRUE(held.value()->Append("B.ZIP b\r\n").ok());
  held.value().reset();
  ASSERT_EQ(second.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(second.get());
  EXPECT_EQ(dir.Read("DESCRIPT.ION"), "A.ZIP a\r\nB.ZIP b\r\n");
}

TEST(Win32DirectoryStoreTest, ANewFileThatAppearedMeanwhileIsNotOverwritten) {
  test::Win32TempDirectory dir;
  Win32DirectoryStore store;
  Result<std::unique_ptr<LockedDirectory>, StoreError> held = store.Lock(dir.Path());
  ASSERT_TRUE(held.ok());
  ASSERT_FALSE(held.value()->Read().value().has_value());
  dir.Write("DESCRIPT.ION", "X.ZIP written by another program\r\n");
  Status<StoreError> replaced = held.value()->Replace("A.ZIP a\r\n");
  ASSERT_FALSE(replaced.ok());
  EXPECT_TRUE(replaced.error().changed);
  EXPECT_EQ(dir.Read("DESCRIPT.ION"), "X.ZIP written by another program\r\n");
}

TEST(Win32TemporaryNameTest, OnlyTheExactFormIsATemporaryName) {
  EXPECT_TRUE(IsWin32TemporaryName(Win32TemporaryNameFor(0)));
  EXPECT_TRUE(IsWin32TemporaryName(Win32TemporaryNameFor(~0ull)));
  for (const char* name : {".DESCRIPT.ION.123.zundral-new", ".DESCRIPT.ION.00000000000000zz.zundral-new",
                           "DESCRIPT.ION", ".DESCRIPT.ION.0000000000000000.zundral-new.bak"})
    EXPECT_FALSE(IsWin32TemporaryName(name)) << name;
}

}  // namespace
}  // namespace zundral
