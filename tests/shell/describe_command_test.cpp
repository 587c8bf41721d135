/*
 * Runs DESCRIBE command tails against an in-memory file system and an in-memory store of
 * DESCRIPT.ION contents, and checks exit codes, error lines and the resulting bytes. The fixture's
 * Run builds a drive translator from the environment and passes it to RunCommandTail together with
 * the store, so a DOS path such as C:\DL\FILE.ZIP ends up as an entry under the directory key
 * /c/DL. The command then locks a directory through the store and reads, appends, replaces or
 * removes its content. Tests set contents and errno values in the store's public maps before a
 * run, and afterwards look at those contents and at the lists of completed writes.
 */
#include "shell/describe_command.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/map_environment.h"
#include "tests/support/fake_host_file_system.h"

namespace zundral {
namespace {

// DESCRIPT.ION contents by directory, with failures to inject.
class FakeDirectoryStore : public DirectoryStore {
 public:
  // Keyed by host directory without a trailing slash, such as "/c/DL". A missing key means the
  // directory has no DESCRIPT.ION, which differs from a key with empty content.
  std::map<std::string, std::string> files;
  // Errno values by directory, one map for each operation. An entry stays in force for later runs
  // until the test takes it out.
  std::map<std::string, int> lock_failures, read_failures, append_failures, replace_failures, remove_failures;
  // Replace cannot make its new file in the directory.
  std::map<std::string, int> create_failures;
  // Reasons for which Read turns a file down without a system error. The text itself becomes the
  // reason in the error line.
  std::map<std::string, std::string> read_refusals;
  // Entered after the operation has succeeded, so an injected failure leaves no trace here. A
  // directory written twice appears twice.
  std::vector<std::string> appended, replaced, removed;  // directories, in order

  Result<std::unique_ptr<LockedDirectory>, StoreError> Lock(const std::string& directory) override {
    // The error names the directory, not its DESCRIPT.ION, because nothing in it has been opened
    // yet.
    if (int error = Failure(lock_failures, directory)) return Fail(StoreError{Errno{error}, directory, {}});
    // The handle keeps a reference to this store, so the store must outlive it. No exclusion is
    // modelled: locking the same directory twice succeeds.
    return std::unique_ptr<LockedDirectory>(std::make_unique<Locked>(*this, directory));
  }

 private:
  // Zero stands for no failure, which lets the callers test the result directly in an if. An
  // injected errno of 0 therefore has no effect.
  static int Failure(const std::map<std::string, int>& failures, const std::string& directory) {
    auto it = failures.find(directory);
    return it == failures.end() ? 0 : it->second;
  }

  class Locked : public LockedDirectory {
   public:
    Locked(FakeDirectoryStore& store, std::string directory) : store_(store), directory_(std::move(directory)) {}
    Result<std::optional<std::string_view>, StoreError> Read() override {
      if (int error = Failure(store_.read_failures, directory_)) return Fail(StoreError{Errno{error}, File(), {}});
      // Checked before the lookup, so a refusal applies whether or not the directory has content.
      // Errno 0 marks it as a refusal and not a system failure.
      if (auto refusal = store_.read_refusals.find(directory_); refusal != store_.read_refusals.end())
        return Fail(StoreError{Errno{0}, File(), refusal->second});
      auto it = store_.files.find(directory_);
      // No file is a success with an empty optional, not an error.
      if (it == store_.files.end()) return std::optional<std::string_view>();
      // The view points into the stored string, so it must not be used after Append, Replace or
      // Remove changes this directory's entry.
      return std::optional<std::string_view>(it->second);
    }
    std::string FilePath() const override { return File(); }
    // True once the directory has an entry, even an empty one. A new file has to go through
    // Replace.
    bool CanAppend() const override { return store_.files.count(directory_) != 0; }
    Status<StoreError> Append(std::string_view bytes) override {
      // The failure is returned before the content changes, which is what lets the tests expect
      // the old bytes afterwards.
      if (int error = Failure(store_.append_failures, directory_)) return Fail(StoreError{Errno{error}, File(), {}});
      store_.files[directory_] += bytes;
      store_.appended.push_back(directory_);
      return {};
    }
    Status<StoreError> Replace(std::string_view content) override {
      if (int error = Failure(store_.replace_failures, directory_)) return Fail(StoreError{Errno{error}, File(), {}});
      // A separate failure from the one above: the path is the directory and the flag is set,
      // which gives "cannot create a file in /c/DL" where a plain replace failure gives "cannot
      // write /c/DL/DESCRIPT.ION".
      if (int error = Failure(store_.create_failures, directory_)) {
        StoreError refused{Errno{error}, directory_, {}};
        refused.new_file_in_directory = true;
        return Fail(refused);
      }
      store_.files[directory_] = std::string(content);
      store_.replaced.push_back(directory_);
      return {};
    }
    Status<StoreError> Remove() override {
      if (int error = Failure(store_.remove_failures, directory_)) return Fail(StoreError{Errno{error}, File(), {}});
      store_.files.erase(directory_);
      store_.removed.push_back(directory_);
      return {};
    }

   private:
    std::string File() const { return directory_ + "/DESCRIPT.ION"; }
    FakeDirectoryStore& store_;
    std::string directory_;
  };
};

class DescribeCommandTest : public ::testing::Test {
 protected:
  // Maps only drive C:, so a path on D: is an unmapped drive in these tests.
  DescribeCommandTest() : environment(std::map<std::string, std::string>{{"ZUNDRAL_DRIVE_C", "/c"}}) {
    // Mixed case on purpose: commands ask for FILE.ZIP, and the recorded name must be the one on
    // disk, File.Zip.
    fs.AddFile("/c/DL/File.Zip");
    fs.AddFile("/c/DL/OTHER.TXT");
    fs.AddFile("/c/UP/NEW.ARJ");
  }

  // Runs one command tail and returns its exit code. Store contents, errors and warnings carry
  // over between calls in the same test, so a second run sees what the first one wrote.
  int Run(const std::string& tail) {
    DosPathTranslator translator(fs, DriveMapFromVariables(environment),
                                 [this](const std::string& line) { warnings.push_back(line); });
    return RunCommandTail(tail, translator, store, [this](const std::string& line) { errors.push_back(line); });
  }

  test::FakeHostFileSystem fs;
  test::MapEnvironment environment;
  FakeDirectoryStore store;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

TEST_F(DescribeCommandTest, RecordsEachFileUnderItsNameOnDiskInItsDirectory) {
  store.files["/c/DL"] = "OTHER.TXT other\r\n";
  EXPECT_EQ(Run("/L:C:\\4DOS /S:N /C DESCRIBE C:\\dl\\FILE.ZIP \"Some text\" C:\\UP\\new.arj \"New\""),
            shell_exit::kDone);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(store.files["/c/DL"], "OTHER.TXT other\r\nFile.Zip Some text\r\n");
  EXPECT_EQ(store.files["/c/UP"], "NEW.ARJ New\r\n");
}

// A new name in an existing file is appended; a new file, a changed line
// and a file with an end mark go through the whole replace.
TEST_F(DescribeCommandTest, NewLinesAreAppendedAndChangesReplaceTheFile) {
  // The last line has no line end, so the append must supply CR LF first, or the two entries would
  // run together.
  store.files["/c/DL"] = "OTHER.TXT other";
  EXPECT_EQ(Run("/C DESCRIBE C:\\DL\\FILE.ZIP \"one\" C:\\UP\\NEW.ARJ \"New\""), shell_exit::kDone);
  EXPECT_EQ(store.appended, std::vector<std::string>{"/c/DL"});
  EXPECT_EQ(store.replaced, std::vector<std::string>{"/c/UP"});
  EXPECT_EQ(store.files["/c/DL"], "OTHER.TXT other\r\nFile.Zip one\r\n");

  EXPECT_EQ(Run("/C DESCRIBE C:\\DL\\FILE.ZIP \"two\""), shell_exit::kDone);
  // Adds the end mark 0x1A. Appended bytes would land after it, so the file is replaced and the
  // mark stays last.
  store.files["/c/UP"] += "\x1a";
  EXPECT_EQ(Run("/C DESCRIBE C:\\UP\\NEW.ARJ \"Newer\" C:\\DL\\OTHER.TXT \"x\""), shell_exit::kDone);
  EXPECT_EQ(store.appended, std::vector<std::string>{"/c/DL"});
  // First run: /c/UP, which had no file. Second run: /c/DL, where File.Zip changes from one to
  // two. Third run: /c/UP and then /c/DL, in the order the command names them.
  EXPECT_EQ(store.replaced, (std::vector<std::string>{"/c/UP", "/c/DL", "/c/UP", "/c/DL"}));
  EXPECT_EQ(store.files["/c/DL"], "OTHER.TXT x\r\nFile.Zip two\r\n");
  EXPECT_EQ(store.files["/c/UP"], "NEW.ARJ Newer\r\n\x1a");
}

TEST_F(DescribeCommandTest, AFailedAppendIsOneLineAndExit3) {
  store.files["/c/DL"] = "OTHER.TXT other\r\n";
  store.append_failures["/c/DL"] = ENOSPC;
  EXPECT_EQ(Run("/C DESCRIBE C:\\DL\\FILE.ZIP \"one\""), shell_exit::kStoreFailed);
  EXPECT_EQ(errors,
            std::vector<std::string>{"4DOS: DESCRIBE: cannot write /c/DL/DESCRIPT.ION: No space left on device"});
  EXPECT_EQ(store.files["/c/DL"], "OTHER.TXT other\r\n");
}

TEST_F(DescribeCommandTest, ARefusedFileIsNamedWithTheReason) {
  store.files["/c/DL"] = "File.Zip old\r\n";
  store.read_refusals["/c/DL"] = "a FIFO, not a regular file";
  EXPECT_EQ(Run("/C DESCRIBE C:\\DL\\FILE.ZIP \"same\""), shell_exit::kStoreFailed);
  EXPECT_EQ(errors, std::vector<std::string>{"4DOS: DESCRIBE: refused /c/DL/DESCRIPT.ION: a FIFO, not a regular file"});
  EXPECT_TRUE(store.replaced.empty());
}

TEST_F(DescribeCommandTest, UnchangedContentIsNotWrittenAndAnEmptiedFileIsRemoved) {
  store.files["/c/DL"] = "File.Zip same\r\n";
  EXPECT_EQ(Run("/C DESCRIBE C:\\DL\\FILE.ZIP \"same\""), shell_exit::kDone);
  EXPECT_TRUE(store.replaced.empty());
  EXPECT_TRUE(store.appended.empty());
  // An empty description deletes the entry. It was the only line, so the file is removed and not
  // left behind empty.
  EXPECT_EQ(Run("/C DESCRIBE C:\\DL\\FILE.ZIP \"\""), shell_exit::kDone);
  EXPECT_EQ(store.removed, std::vector<std::string>{"/c/DL"});
  EXPECT_EQ(store.files.count("/c/DL"), 0u);
  // Removing a description that no file holds creates nothing.
  EXPECT_EQ(Run("/C DESCRIBE C:\\UP\\NEW.ARJ \"\""), shell_exit::kDone);
  EXPECT_TRUE(store.replaced.empty());
  // Uses count because indexing the map with [] would itself create the entry.
  EXPECT_EQ(store.files.count("/c/UP"), 0u);
}

// The label becomes part of the test's name, so it must be unique and hold just letters, digits
// and underscores.
struct ErrorCase {
  const char* label;
  std::string tail;
  int exit_code;
  std::string line;
};

class DescribeErrors : public DescribeCommandTest, public ::testing::WithParamInterface<ErrorCase> {};

// Every error is one line, and no DESCRIPT.ION is touched: the first pair's
// file is valid, so a write for it would show.
TEST_P(DescribeErrors, OneLineAndNothingChanged) {
  const ErrorCase& c = GetParam();
  store.files["/c/DL"] = "OTHER.TXT other\r\n";
  EXPECT_EQ(Run(c.tail), c.exit_code);
  EXPECT_EQ(errors, std::vector<std::string>{c.line});
  EXPECT_TRUE(store.replaced.empty());
  EXPECT_TRUE(store.removed.empty());
  EXPECT_EQ(store.files["/c/DL"], "OTHER.TXT other\r\n");
}

// Exit code 1 goes with a command line that cannot be carried out as written, 2 with a path that
// cannot be described. Paths are shown as typed, though the drive letter is reported in upper
// case: d:\F.ZIP gives "drive D:". The ESC byte 0x1B must come out as the glyph U+2190, so that it
// does not reach the terminal as a control sequence.
INSTANTIATE_TEST_SUITE_P(
    DescribeCommand, DescribeErrors,
    ::testing::Values(ErrorCase{"no_c", "/L:C:\\4DOS /S:N", 1, "4DOS: no /C command given"},
                      ErrorCase{"unknown_switch", "/Q /C DESCRIBE C:\\DL\\FILE.ZIP \"x\"", 1,
                                "4DOS: unknown switch /Q"},
                      ErrorCase{"unknown_command", "/C DEL C:\\DL\\FILE.ZIP", 1, "4DOS: unknown command DEL"},
                      ErrorCase{"missing_file", "/C DESCRIBE C:\\DL\\FILE.ZIP \"x\" C:\\DL\\GONE.ZIP \"y\"", 2,
                                "4DOS: DESCRIBE: file not found: C:\\DL\\GONE.ZIP"},
                      ErrorCase{"missing_directory", "/C DESCRIBE C:\\DL\\FILE.ZIP \"x\" C:\\NO\\F.ZIP \"y\"", 2,
                                "4DOS: DESCRIBE: path not found: C:\\NO\\F.ZIP"},
                      ErrorCase{"wildcard", "/C DESCRIBE C:\\DL\\FILE.ZIP \"x\" C:\\DL\\*.TXT \"y\"", 2,
                                "4DOS: DESCRIBE: wildcards are not allowed: C:\\DL\\*.TXT"},
                      ErrorCase{"question_mark", "/C DESCRIBE C:\\DL\\FILE.ZI? \"x\"", 2,
                                "4DOS: DESCRIBE: wildcards are not allowed: C:\\DL\\FILE.ZI?"},
                      ErrorCase{"unmapped_drive", "/C DESCRIBE C:\\DL\\FILE.ZIP \"x\" d:\\F.ZIP \"y\"", 2,
                                "4DOS: DESCRIBE: drive D: is not mapped (set ZUNDRAL_DRIVE_D): d:\\F.ZIP"},
                      ErrorCase{"drive_root", "/C DESCRIBE C:\\ \"x\"", 2, "4DOS: DESCRIBE: file not found: C:\\"},
                      ErrorCase{"name_too_long", "/C DESCRIBE C:\\DL\\" + std::string(300, 'N') + " \"x\"", 2,
                                "4DOS: DESCRIBE: name too long: C:\\DL\\" + std::string(300, 'N')},
                      ErrorCase{"control_bytes_are_shown_as_glyphs", "/C DESCRIBE C:\\DL\\\x1b[2J \"x\"", 2,
                                "4DOS: DESCRIBE: file not found: C:\\DL\\\u2190[2J"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.label); });

struct StoreFailureCase {
  const char* label;
  // A pointer to member that selects which of the store's failure maps the case fills, since each
  // test has its own store.
  std::map<std::string, int> FakeDirectoryStore::*failures;
  int error;
  std::string line;
};

class DescribeStoreFailures : public DescribeCommandTest, public ::testing::WithParamInterface<StoreFailureCase> {};

TEST_P(DescribeStoreFailures, OneLineNamingWhatFailedAndTheOldContentKept) {
  const StoreFailureCase& c = GetParam();
  store.files["/c/DL"] = "File.Zip old\r\n";
  (store.*c.failures)["/c/DL"] = c.error;
  // Remove is reached only when the sole entry is emptied, so that case passes an empty
  // description. The others pass "new", which changes the existing line and so leads to Replace,
  // not Append.
  const std::string description = c.failures == &FakeDirectoryStore::remove_failures ? "" : "new";
  EXPECT_EQ(Run("/C DESCRIBE C:\\DL\\FILE.ZIP \"" + description + "\""), shell_exit::kStoreFailed);
  EXPECT_EQ(errors, std::vector<std::string>{c.line});
  EXPECT_EQ(store.files["/c/DL"], "File.Zip old\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    DescribeCommand, DescribeStoreFailures,
    ::testing::Values(StoreFailureCase{"lock", &FakeDirectoryStore::lock_failures, EACCES,
                                       "4DOS: DESCRIBE: cannot lock the directory /c/DL: Permission denied"},
                      StoreFailureCase{"read", &FakeDirectoryStore::read_failures, EIO,
                                       "4DOS: DESCRIBE: cannot read /c/DL/DESCRIPT.ION: Input/output error"},
                      StoreFailureCase{"full_disk", &FakeDirectoryStore::replace_failures, ENOSPC,
                                       "4DOS: DESCRIBE: cannot write /c/DL/DESCRIPT.ION: No space left on device"},
                      StoreFailureCase{"read_only", &FakeDirectoryStore::replace_failures, EROFS,
                                       "4DOS: DESCRIBE: cannot write /c/DL/DESCRIPT.ION: Read-only file system"},
                      // The file may be written, but its directory takes no new file.
                      StoreFailureCase{"directory_not_writable", &FakeDirectoryStore::create_failures, EACCES,
                                       "4DOS: DESCRIBE: cannot create a file in /c/DL: Permission denied"},
                      StoreFailureCase{"delete", &FakeDirectoryStore::remove_failures, EACCES,
                                       "4DOS: DESCRIBE: cannot delete /c/DL/DESCRIPT.ION: Permission denied"}),
    [](const ::testing::TestParamInfo<StoreFailureCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace zundral
