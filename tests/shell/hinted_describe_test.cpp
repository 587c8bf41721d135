// The stand-in with a hint from the run, on the host's own store: the hint
// spares the read only where the file is the one it describes, unchanged.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "descript_ion/descript_ion_hint.h"
#include "dos/drive_map.h"
#include "os/posix_file_facts.h"
#include "os/posix_host_file_system.h"
#include "shell/describe_command.h"
#include "store/posix_directory_store.h"
#include "tests/support/file_bytes.h"
#include "tests/support/map_environment.h"
#include "tests/support/temp_directory.h"

namespace zundral {
namespace {

// The host's store, counting the reads of DESCRIPT.ION.
class CountingStore : public DirectoryStore {
 public:
  int reads = 0;
  Result<std::unique_ptr<LockedDirectory>, StoreError> Lock(const std::string& directory) override {
    Result<std::unique_ptr<LockedDirectory>, StoreError> locked = store_.Lock(directory);
    if (!locked.ok()) return locked;
    return std::unique_ptr<LockedDirectory>(std::make_unique<Counting>(std::move(locked).value(), reads));
  }

 private:
  class Counting : public LockedDirectory {
   public:
    Counting(std::unique_ptr<LockedDirectory> inner, int& reads) : inner_(std::move(inner)), reads_(reads) {}
    Result<std::optional<std::string_view>, StoreError> Read() override {
      ++reads_;
      return inner_->Read();
    }
    Result<bool, StoreError> Scan(const std::function<bool(std::string_view)>& visit) override {
      ++reads_;
      return inner_->Scan(visit);
    }
    Result<std::optional<FileFacts>, StoreError> Open() override { return inner_->Open(); }
    std::string FilePath() const override { return inner_->FilePath(); }
    bool CanAppend() const override { return inner_->CanAppend(); }
    Status<StoreError> Append(std::string_view bytes) override { return inner_->Append(bytes); }
    Status<StoreError> Replace(std::string_view content) override { return inner_->Replace(content); }
    Status<StoreError> Remove() override { return inner_->Remove(); }

   private:
    std::unique_ptr<LockedDirectory> inner_;
    int& reads_;
  };
  PosixDirectoryStore store_;
};

FileFacts FactsOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return FileFactsOf(st);
}

TEST(HintedDescribe, TheHintSparesTheReadOnlyForTheFileItDescribes) {
  using Judged = DescriptIonHint::Judged;
  struct Case {
    const char* what;
    std::string before;       // DESCRIPT.ION when the hint is taken
    Judged judged;            // the hint's judgement; kAppend in code page 437 with CR LF
    std::string other_write;  // then written by another program (replacing the file's bytes); "" none
    const char* hint_name;    // the name the hint is for; nullptr: no hint
    bool other_file = false;  // the hint names another file's identity
    int reads;                // Scan and Read calls: 0 spared, otherwise as with no hint
    std::string after;
  };
  const std::string one = "A.ZIP one\r\n";
  const std::string both = "A.ZIP one\r\nB.ZIP two\r\n";
  const Case cases[] = {
      {"a line to append", one, Judged::kAppend, "", "B.ZIP", false, 0, both},
      {"the line up to date", both, Judged::kUpToDate, "", "B.ZIP", false, 0, both},
      {"appended to after the hint", one, Judged::kAppend, both, "B.ZIP", false, 1, both},
      {"the line changed after the hint", both, Judged::kUpToDate, one + "B.ZIP older\r\n", "B.ZIP", false, 2, both},
      {"a hint for another name", one, Judged::kAppend, "", "C.ZIP", false, 1, both},
      {"a hint for another file", one, Judged::kAppend, "", "B.ZIP", true, 1, both},
      {"no hint", one, Judged::kAppend, "", nullptr, false, 1, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDirectory root;
    root.Write("D/B.ZIP", "");
    const std::string file = root / "D/DESCRIPT.ION";
    root.Write("D/DESCRIPT.ION", c.before);
    std::optional<DescriptIonHint> hint;
    if (c.hint_name != nullptr) {
      hint.emplace();
      hint->judged = c.judged;
      hint->file = FactsOf(file);
      if (c.other_file) ++hint->file.id;
      hint->name = c.hint_name;
      hint->description = "two";
    }
    if (!c.other_write.empty()) test::WriteFile(file, c.other_write);
    const struct stat before = [&] {
      struct stat st {};
      ::lstat(file.c_str(), &st);
      return st;
    }();

    PosixHostFileSystem fs;
    test::MapEnvironment environment({{"ZUNDRAL_DRIVE_C", root.path().string()}});
    DosPathTranslator translator(fs, DriveMapFromVariables(environment), [](const std::string&) {});
    CountingStore store;
    std::vector<std::string> errors;
    // The hint goes through its text, as the environment carries it.
    const std::optional<DescriptIonHint> carried =
        hint ? ReadDescriptIonHint(WriteDescriptIonHint(*hint)) : std::nullopt;
    ASSERT_EQ(carried.has_value(), hint.has_value());
    EXPECT_EQ(RunCommandTail(
                  "/C DESCRIBE C:\\D\\B.ZIP \"two\"", translator, store,
                  [&](const std::string& line) { errors.push_back(line); }, false, carried),
              shell_exit::kDone);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(store.reads, c.reads);
    EXPECT_EQ(test::ReadFile(file), c.after);
    if (c.before == c.after && c.other_write.empty()) {
      // Up to date: not written at all.
      const FileFacts now = FactsOf(file);
      EXPECT_EQ(now.modified, (FileTime{before.st_mtim.tv_sec, before.st_mtim.tv_nsec}));
    }
  }
}

}  // namespace
}  // namespace zundral
