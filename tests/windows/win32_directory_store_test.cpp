/*
 * Runs the Windows directory store on real temporary directories, through the DESCRIBE command and
 * by direct calls to Lock. A fixture joins directory, host file system and store, and an adapter
 * over it lets the shared contract suite run here. The tests after that cover what is particular
 * to Windows: stored letter case, file attributes, device names and share modes. A DESCRIBE goes
 * from a command tail through the drive map to a host path and on to the store, and its error
 * lines collect in the fixture.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "dos/dos_path.h"
#include "os/win32_host_file_system.h"
#include "shell/describe_command.h"
#include "store/directory_primitives.h"
#include "store/win32_directory_store.h"
#include "win32_temp_directory.h"
#include "../shell/directory_store_contract.h"

namespace zundral {
namespace {

using test::DirectoryStoreContract;

// DESCRIBE carried out with the Windows store on a temporary directory
// mapped as drive Q:.
struct StoreFixture {
  test::Win32TempDirectory dir;
  Win32HostFileSystem fs;
  Win32DirectoryStore store;
  std::vector<std::string> errors;

  int Describe(const std::string& name, const std::string& description) {
    // The translator's warning callback is left empty, so errors holds only the lines that
    // RunCommandTail reports.
    DosPathTranslator translator(fs, DriveMap{{'Q', DriveMapping{dir.Path(), "test"}}}, {}, HostPathStyle::kWindows);
    // Name and text are joined in unescaped: A.ZIP and new give /C DESCRIBE Q:\A.ZIP "new".
    return RunCommandTail("/C DESCRIBE Q:\\" + name + " \"" + description + "\"", translator, store,
                          [this](const std::string& line) { errors.push_back(line); });
  }
  // A missing name gives INVALID_FILE_ATTRIBUTES, so this also tells whether a file exists.
  DWORD Attributes(const std::string& name) const { return ::GetFileAttributesW(dir.Native(name).c_str()); }
};

// The contract of every store (tests/shell/directory_store_contract.cpp)
// on Windows.
class Win32StoreHost : public test::StoreHost {
 public:
  DirectoryStore& Store() override { return f_.store; }
  std::string Directory() const override { return f_.dir.Path(); }
  std::string PathOf(std::string_view name) const override { return f_.dir / name; }
  void Write(std::string_view name, std::string_view bytes) override { f_.dir.Write(name, bytes); }
  std::string Read(std::string_view name) const override { return f_.dir.Read(name); }
  std::vector<std::string> Names() const override {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(f_.dir.Native("")))
      names.push_back(entry.path().filename().string());
    // A directory iterator promises no order; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  void MakeDirectory(std::string_view name) override { std::filesystem::create_directory(f_.dir.Native(name)); }
  void MakeReadOnly(std::string_view name) override {
    ASSERT_TRUE(::SetFileAttributesW(f_.dir.Native(name).c_str(), FILE_ATTRIBUTE_READONLY));
  }
  std::string ReadOnlyRefusal() const override { return "read-only (the read-only attribute is set)"; }
  void HardLink(std::string_view name, std::string_view second) override {
    ASSERT_TRUE(::CreateHardLinkW(f_.dir.Native(second).c_str(), f_.dir.Native(name).c_str(), nullptr));
  }
  int Describe(const std::string& name, const std::string& description, std::vector<std::string>& errors) override {
    const int code = f_.Describe(name, description);
    errors.insert(errors.end(), f_.errors.begin(), f_.errors.end());
    // Emptied after the copy, or the next call would hand over these lines a second time.
    f_.errors.clear();
    return code;
  }

 private:
  StoreFixture f_;
};

// The parameter is a factory, not a host, so a temporary directory is made only when the factory
// is called.
INSTANTIATE_TEST_SUITE_P(Win32, DirectoryStoreContract,
                         ::testing::Values([] { return std::unique_ptr<test::StoreHost>(new Win32StoreHost); }));

TEST(Win32DirectoryStoreTest, ARewriteKeepsTheNameAndAttributesAndRemovesLeftovers) {
  StoreFixture f;
  f.dir.Write("A.ZIP", "");
  f.dir.Write("Descript.Ion", "A.ZIP old\r\n");
  ASSERT_TRUE(::SetFileAttributesW(f.dir.Native("Descript.Ion").c_str(), FILE_ATTRIBUTE_HIDDEN));
  const std::string leftover(kTemporaryDescriptIonName);
  f.dir.Write(leftover, "from a killed update");
  f.dir.Write(".DESCRIPT.ION.mine", "not of the temporary form");

  ASSERT_EQ(f.Describe("A.ZIP", "new"), 0);
  EXPECT_EQ(f.dir.Read("Descript.Ion"), "A.ZIP new\r\n");
  // Windows opens the file under any letter case, so the Read above would succeed even if the
  // rewrite had changed the case of the name; only a listing shows the stored spelling.
  bool found_as_written = false;
  for (const auto& entry : std::filesystem::directory_iterator(f.dir.Native("")))
    found_as_written = found_as_written || entry.path().filename() == "Descript.Ion";
  EXPECT_TRUE(found_as_written);
  // A missing file's value has all bits set and would pass this mask; the Read above has already
  // shown that the file is there.
  EXPECT_TRUE(f.Attributes("Descript.Ion") & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(f.Attributes(leftover), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(f.Attributes(".DESCRIPT.ION.mine"), INVALID_FILE_ATTRIBUTES);
}

TEST(Win32DirectoryStoreTest, ADeviceIsNoDirectoryToLock) {
  test::Win32TempDirectory dir;
  Win32DirectoryStore store;
  Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store.Lock(dir / "NUL");
  ASSERT_FALSE(locked.ok());
  EXPECT_EQ(locked.error().refusal, "a device, not a directory");
}

// One holder at a time is in the contract; here the file's sharing.
TEST(Win32DirectoryStoreTest, NoOtherWriterWhileHeld) {
  test::Win32TempDirectory dir;
  dir.Write("DESCRIPT.ION", "A.ZIP a\r\n");
  Win32DirectoryStore store;
  Result<std::unique_ptr<LockedDirectory>, StoreError> held = store.Lock(dir.Path());
  ASSERT_TRUE(held.ok());
  ASSERT_TRUE(held.value()->Read().ok());

  // Another program cannot open the file to write it while it is held.
  HANDLE writer = ::CreateFileW(dir.Native("DESCRIPT.ION").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
  // The open shares reading and writing itself, so it is not refused for shutting out a reader or
  // writer already there.
  EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
}

}  // namespace
}  // namespace zundral
