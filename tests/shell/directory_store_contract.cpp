/*
 * Checks, against whatever host the test parameter builds, how a locked directory creates, reads,
 * appends to, replaces and removes its DESCRIPT.ION. Each test puts files in place through the
 * host, acts through Lock() or the host's Describe, then compares bytes and names through the host
 * again, so the store is not the witness of its own work. The directory stays locked as long as
 * the object from Lock() lives. That is why several tests use inner blocks: the lock must be gone
 * before the same thread locks again or runs Describe.
 */
#include "directory_store_contract.h"

#include <cerrno>
#include <chrono>
#include <future>

#include "shell/describe_command.h"
#include "store/directory_primitives.h"

namespace zundral::test {

// A failed lock is recorded as a test failure without ending the test, and the caller gets null.
// The error is only looked at when the check fails, because gtest evaluates the streamed message
// in that branch alone.
std::unique_ptr<LockedDirectory> DirectoryStoreContract::Lock() {
  Result<std::unique_ptr<LockedDirectory>, StoreError> locked = host->Store().Lock(host->Directory());
  EXPECT_TRUE(locked.ok()) << locked.error().error.value;
  return locked.ok() ? std::move(locked).value() : nullptr;
}

// Copies the bytes out, so the result does not depend on how long the store keeps its view valid.
// A missing file and an empty one both give "", and only `found` tells them apart.
std::string DirectoryStoreContract::Read(LockedDirectory& locked, bool& found) {
  Result<std::optional<std::string_view>, StoreError> content = locked.Read();
  EXPECT_TRUE(content.ok()) << content.error().error.value;
  found = content.ok() && content->has_value();
  return found ? std::string(*content.value()) : "";
}

namespace {

using Names = std::vector<std::string>;

TEST_P(DirectoryStoreContract, ANewFileIsCreatedUnderTheLowerCaseNameAndGrowsByAppends) {
  {
    auto locked = Lock();
    // Starts as the opposite of what is expected, so the check below proves that Read set it.
    bool found = true;
    EXPECT_EQ(Read(*locked, found), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(locked->FilePath(), host->PathOf("descript.ion"));
    ASSERT_TRUE(locked->Replace("A x\r\n").ok());
    EXPECT_EQ(host->Read("descript.ion"), "A x\r\n");
    EXPECT_EQ(Read(*locked, found), "A x\r\n");
    EXPECT_TRUE(found);
  }
  // Through DESCRIBE: the first line makes the file, the next is appended.
  host->Write("A.ZIP", "");
  host->Write("B.ZIP", "");
  std::vector<std::string> errors;
  ASSERT_EQ(host->Describe("A.ZIP", "first", errors), 0);
  ASSERT_EQ(host->Describe("B.ZIP", "second", errors), 0);
  EXPECT_EQ(host->Read("descript.ion"), "A x\r\nA.ZIP first\r\nB.ZIP second\r\n");
  // Names come sorted by byte, which puts capitals before the lower-case name.
  EXPECT_EQ(host->Names(), (Names{"A.ZIP", "B.ZIP", "descript.ion"})) << "no temporary file left";
  EXPECT_TRUE(errors.empty());
}

TEST_P(DirectoryStoreContract, ReplaceKeepsTheNameAsItStands) {
  host->Write("Descript.Ion", "old\r\n");
  auto locked = Lock();
  bool found = false;
  EXPECT_EQ(Read(*locked, found), "old\r\n");
  EXPECT_EQ(locked->FilePath(), host->PathOf("Descript.Ion"));
  ASSERT_TRUE(locked->Replace("new\r\n").ok());
  EXPECT_EQ(host->Read("Descript.Ion"), "new\r\n");
  // A replace that wrote the default lower-case name instead would show here as a second entry, or
  // as a changed one.
  EXPECT_EQ(host->Names(), Names{"Descript.Ion"}) << "no second DESCRIPT.ION and no temporary file";
}

TEST_P(DirectoryStoreContract, RemoveDeletesTheFileAndAMissingFileIsNoError) {
  host->Write("descript.ion", "A x\r\n");
  auto locked = Lock();
  ASSERT_TRUE(locked->Remove().ok());
  EXPECT_EQ(host->Names(), Names{});
  // The file is already gone here, so this second call is the missing-file case.
  EXPECT_TRUE(locked->Remove().ok());
}

TEST_P(DirectoryStoreContract, AppendAddsAtTheEnd) {
  // The last line has no line end on purpose. Append adds bytes exactly as given, so the first
  // append has to bring its own CR LF, and the second follows directly with no further read
  // between them.
  const std::string old = "A.ZIP one\r\nB.ZIP two";
  host->Write("descript.ion", old);
  {
    auto locked = Lock();
    bool found = false;
    EXPECT_EQ(Read(*locked, found), old);
    ASSERT_TRUE(locked->CanAppend());
    ASSERT_TRUE(locked->Append("\r\nC.ZIP three\r\n").ok());
    ASSERT_TRUE(locked->Append("D.ZIP four\r\n").ok());
  }
  EXPECT_EQ(host->Read("descript.ion"), old + "\r\nC.ZIP three\r\nD.ZIP four\r\n");
}

// A file larger than a piece comes in several, in order, and nothing more
// is read once the visitor has enough; an append then adds to that file.
TEST_P(DirectoryStoreContract, ScanHandsTheFileInPiecesUntilTheVisitorStops) {
  std::string large;
  // Counting from 1000000 keeps the number seven digits wide, so each line is 28 bytes. 1428 lines
  // make 39984 bytes, still under the limit, so the loop ends with 1429 lines and 40012 bytes.
  for (int i = 0; large.size() < 40000; ++i) large += "F" + std::to_string(1000000 + i) + ".ZIP a description\r\n";
  host->Write("DESCRIPT.ION", large);
  {
    auto locked = Lock();
    std::vector<std::string> pieces;
    Result<bool, StoreError> scanned = locked->Scan([&](std::string_view bytes) {
      pieces.emplace_back(bytes);
      return true;
    });
    ASSERT_TRUE(scanned.ok());
    // Scan's value says whether there was a file to visit; the scan of the removed file below
    // gives false.
    EXPECT_TRUE(scanned.value());
    EXPECT_GT(pieces.size(), 1u);
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    EXPECT_EQ(joined, large);

    size_t first_only = 0;
    // Returning false asks for no more. Had a second piece been handed over, the sum would exceed
    // the size of the first piece.
    scanned = locked->Scan([&](std::string_view bytes) {
      first_only += bytes.size();
      return false;
    });
    ASSERT_TRUE(scanned.ok());
    EXPECT_EQ(first_only, pieces.front().size());
    ASSERT_TRUE(locked->CanAppend());
    // Only the first piece was visited in the last scan, yet the bytes must land at the end of the
    // file, not where the visitor stopped.
    ASSERT_TRUE(locked->Append("NEW.ZIP added\r\n").ok());
  }
  EXPECT_EQ(host->Read("DESCRIPT.ION"), large + "NEW.ZIP added\r\n");

  {
    auto locked = Lock();
    ASSERT_TRUE(locked->Remove().ok());
  }
  auto locked = Lock();
  bool visited = false;
  // The assignment yields true, so the visitor would both leave its mark and ask for more if it
  // were called at all.
  Result<bool, StoreError> scanned = locked->Scan([&](std::string_view) { return visited = true; });
  ASSERT_TRUE(scanned.ok());
  EXPECT_FALSE(scanned.value());
  EXPECT_FALSE(visited);
  EXPECT_FALSE(locked->CanAppend());
}

TEST_P(DirectoryStoreContract, NothingToAppendToWithoutAFile) {
  auto locked = Lock();
  bool found = true;
  Read(*locked, found);
  EXPECT_FALSE(found);
  EXPECT_FALSE(locked->CanAppend());
  // A refused append must not create the file either, which the empty list of names confirms.
  EXPECT_FALSE(locked->Append("A x\r\n").ok());
  EXPECT_EQ(host->Names(), Names{});
}

TEST_P(DirectoryStoreContract, OneHolderAtATime) {
  host->Write("DESCRIPT.ION", "A.ZIP a\r\n");
  auto held = Lock();
  bool found = false;
  Read(*held, found);
  // A second holder waits until the first lets go.
  std::future<bool> second = std::async(std::launch::async, [&] { return host->Store().Lock(host->Directory()).ok(); });
  EXPECT_EQ(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  ASSERT_TRUE(held->Append("B.ZIP b\r\n").ok());
  // Destroying the object is what releases the directory. The append before it ran while the other
  // thread was still waiting.
  held.reset();
  ASSERT_EQ(second.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_TRUE(second.get());
  EXPECT_EQ(host->Read("DESCRIPT.ION"), "A.ZIP a\r\nB.ZIP b\r\n");
}

TEST_P(DirectoryStoreContract, ErrorsCarryErrnoAndThePath) {
  Result<std::unique_ptr<LockedDirectory>, StoreError> missing = host->Store().Lock(host->PathOf("missing"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().error, Errno{ENOENT});
  EXPECT_EQ(missing.error().path, host->PathOf("missing"));

  // A directory in the file's place is refused for reading, replacing and
  // removing, and the refused replace leaves nothing behind.
  host->MakeDirectory("Descript.ion");
  auto locked = Lock();
  Result<std::optional<std::string_view>, StoreError> content = locked->Read();
  ASSERT_FALSE(content.ok());
  // A refusal is the store's own judgement and not a failed system call, so errno is 0 and the
  // reason is in the text.
  EXPECT_EQ(content.error().error, Errno{0});
  EXPECT_EQ(content.error().refusal, "a directory, not a regular file");
  EXPECT_EQ(content.error().path, host->PathOf("Descript.ion"));
  Status<StoreError> status = locked->Replace("A x\r\n");
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().refusal, "a directory, not a regular file");
  EXPECT_FALSE(locked->Remove().ok());
  EXPECT_EQ(host->Names(), Names{"Descript.ion"});
}

// What is no writable file of its own is refused: DESCRIBE writes one line
// naming the refusal, exits 3 and leaves the file as it was.
TEST_P(DirectoryStoreContract, RefusesWhatIsNoWritableFile) {
  struct Case {
    const char* what;
    // Takes the host as an argument because each case runs on a new one, not on the fixture's.
    std::function<void(StoreHost&)> make;
    std::string refusal;
    bool file_kept;  // a file stood there and is as it was
  };
  const Case cases[] = {
      {"read-only",
       [](StoreHost& h) {
         h.Write("DESCRIPT.ION", "A.ZIP old\r\n");
         h.MakeReadOnly("DESCRIPT.ION");
       },
       host->ReadOnlyRefusal(), true},
      {"directory", [](StoreHost& h) { h.MakeDirectory("DESCRIPT.ION"); }, "a directory, not a regular file", false},
      {"hard link",
       [](StoreHost& h) {
         h.Write("DESCRIPT.ION", "A.ZIP old\r\n");
         h.HardLink("DESCRIPT.ION", "OTHER.TXT");
       },
       "a file with other hard links, not a file of its own", true},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case, so that no file or mark from the case before is left in it.
    std::unique_ptr<StoreHost> h = GetParam()();
    h->Write("A.ZIP", "");
    c.make(*h);
    std::vector<std::string> errors;
    EXPECT_EQ(h->Describe("A.ZIP", "new", errors), shell_exit::kStoreFailed) << c.what;
    ASSERT_EQ(errors.size(), 1u) << c.what;
    EXPECT_NE(errors[0].find(c.refusal), std::string::npos) << errors[0];
    if (c.file_kept) {
      EXPECT_EQ(h->Read("DESCRIPT.ION"), "A.ZIP old\r\n") << c.what;
      // A.ZIP and DESCRIPT.ION make two names, and the hard link case adds OTHER.TXT as a third.
      // Converting to std::string makes the comparison one of characters, not of pointers.
      EXPECT_EQ(h->Names().size(), c.what == std::string("hard link") ? 3u : 2u) << "nothing left behind";
    }
  }
}

// A killed update's temporary file goes at the next lock, even one that
// only reads; names that merely look like it stay.
TEST_P(DirectoryStoreContract, AKilledUpdatesLeftoverGoesAtTheNextLock) {
  const std::string leftover(kTemporaryDescriptIonName);
  host->Write("DESCRIPT.ION", "A.ZIP a\r\n");
  // Holds a line more than the real file, so the read below also shows that the leftover is not
  // taken for the descriptions.
  host->Write(leftover, "A.ZIP a\r\nB.ZIP from a killed update\r\n");
  host->Write(".DESCRIPT.ION.new", "a user's file");
  host->Write(leftover + ".bak", "a user's file");
  {
    auto locked = Lock();
    bool found = false;
    EXPECT_EQ(Read(*locked, found), "A.ZIP a\r\n");
  }
  EXPECT_EQ(host->Names(), (Names{".DESCRIPT.ION.new", leftover + ".bak", "DESCRIPT.ION"}));
  EXPECT_EQ(host->Read(".DESCRIPT.ION.new"), "a user's file");
}

TEST_P(DirectoryStoreContract, ANewFileThatAppearedMeanwhileIsNotOverwritten) {
  auto held = Lock();
  bool found = true;
  Read(*held, found);
  ASSERT_FALSE(found);
  // Written while the lock is held and after the read found nothing, as by a program that does not
  // take the lock. Replace must notice the file by itself.
  host->Write("DESCRIPT.ION", "X.ZIP written by another program\r\n");
  Status<StoreError> replaced = held->Replace("A.ZIP a\r\n");
  ASSERT_FALSE(replaced.ok());
  // Tells this case apart from a refusal or a system error.
  EXPECT_TRUE(replaced.error().changed);
  EXPECT_EQ(host->Read("DESCRIPT.ION"), "X.ZIP written by another program\r\n");
}

}  // namespace
}  // namespace zundral::test
