#include "walk/descript_ion_reader.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/fake_host_file_system.h"

namespace zundral {
namespace {

using test::FakeHostFileSystem;

// The state of one name's description in the directory's file as the
// reader holds it now.
DescriptionState StateOf(DescriptIonReader& reader, const std::string& directory, std::string_view name,
                         std::string_view description) {
  const Result<const DescriptIonIndex*, std::string> index = reader.Read(directory);
  EXPECT_TRUE(index.ok()) << index.error();
  return index.ok() ? index.value()->Classify(name, description).state : DescriptionState::kRefused;
}

// The file is read once per directory while it stands as read, and again
// when a writer may have changed it or it no longer stands as read: grown
// (a line written by hand between two judgements), rewritten, deleted or
// created.
// The facts a hint rests on are given only while the bytes read are known
// to be the file's: after a whole read, and after growth by exactly the
// line a hinted shell was to append; growth by anything else may hide a
// rewrite of the bytes before it, and gives none until a whole read.
TEST(DescriptIonReaderTest, FactsForAHintOnlyWhileTheBytesAreKnown) {
  FakeHostFileSystem fs;
  fs.AddFile("/c/FILES/DESCRIPT.ION", "A.ZIP x\r\n");
  DescriptIonReader reader(fs);
  EXPECT_EQ(StateOf(reader, "/c/FILES", "B.ZIP", "y"), DescriptionState::kWouldBeAdded);
  const auto facts_now = [&] { return fs.FindFacts("/c/FILES/DESCRIPT.ION")->facts; };
  ASSERT_TRUE(reader.FactsOfBytesRead());
  EXPECT_EQ(reader.FactsOfBytesRead()->size, 9u);

  fs.SetContents("/c/FILES/DESCRIPT.ION", "A.ZIP x\r\nB.ZIP y\r\n");
  reader.MayHaveChanged("/c/FILES", "B.ZIP y\r\n");
  EXPECT_FALSE(reader.FactsOfBytesRead());  // not read since
  EXPECT_EQ(StateOf(reader, "/c/FILES", "B.ZIP", "y"), DescriptionState::kUpToDate);
  ASSERT_TRUE(reader.FactsOfBytesRead());
  EXPECT_EQ(reader.FactsOfBytesRead()->size, facts_now().size);

  // Grown by another line than the one expected.
  fs.SetContents("/c/FILES/DESCRIPT.ION", "A.ZIP x\r\nB.ZIP y\r\nD.ZIP d\r\n");
  reader.MayHaveChanged("/c/FILES", "C.ZIP c\r\n");
  EXPECT_EQ(StateOf(reader, "/c/FILES", "D.ZIP", "d"), DescriptionState::kUpToDate);
  EXPECT_FALSE(reader.FactsOfBytesRead());
  // Grown with no shell at work: none either, even for the expected line.
  fs.SetContents("/c/FILES/DESCRIPT.ION", "A.ZIP x\r\nB.ZIP y\r\nD.ZIP d\r\nC.ZIP c\r\n");
  EXPECT_EQ(StateOf(reader, "/c/FILES", "C.ZIP", "c"), DescriptionState::kUpToDate);
  EXPECT_FALSE(reader.FactsOfBytesRead());
  // Read whole again (rewritten shorter): known again.
  fs.SetContents("/c/FILES/DESCRIPT.ION", "A.ZIP x\r\n");
  EXPECT_EQ(StateOf(reader, "/c/FILES", "A.ZIP", "x"), DescriptionState::kUpToDate);
  ASSERT_TRUE(reader.FactsOfBytesRead());
  EXPECT_EQ(reader.FactsOfBytesRead()->size, 9u);
}

TEST(DescriptIonReaderTest, ReadsOnceAndAgainAfterAChange) {
  FakeHostFileSystem fs;
  fs.AddFile("/c/FILES/DESCRIPT.ION", "A.ZIP x\r\n");
  fs.AddDirectory("/c/OTHER");
  DescriptIonReader reader(fs);
  EXPECT_EQ(StateOf(reader, "/c/FILES", "A.ZIP", "x"), DescriptionState::kUpToDate);
  EXPECT_EQ(StateOf(reader, "/c/FILES", "B.ZIP", "y"), DescriptionState::kWouldBeAdded);
  reader.MayHaveChanged("/c/OTHER");
  EXPECT_EQ(StateOf(reader, "/c/FILES", "B.ZIP", "y"), DescriptionState::kWouldBeAdded);
  EXPECT_EQ(fs.OpenCalls("/c/FILES/DESCRIPT.ION"), 1);

  fs.SetContents("/c/FILES/DESCRIPT.ION", "A.ZIP x\r\nB.ZIP y\r\n");
  EXPECT_EQ(StateOf(reader, "/c/FILES", "B.ZIP", "y"), DescriptionState::kUpToDate);
  EXPECT_EQ(StateOf(reader, "/c/FILES", "A.ZIP", "x"), DescriptionState::kUpToDate);
  EXPECT_EQ(fs.OpenCalls("/c/FILES/DESCRIPT.ION"), 2);
  // The shell may have written it, but the file stands as it was read.
  reader.MayHaveChanged("/c/FILES");
  EXPECT_EQ(StateOf(reader, "/c/FILES", "B.ZIP", "y"), DescriptionState::kUpToDate);
  EXPECT_EQ(fs.OpenCalls("/c/FILES/DESCRIPT.ION"), 2);
  // The shell appended a line: its lines are added to the ones read.
  fs.SetContents("/c/FILES/DESCRIPT.ION", "A.ZIP x\r\nB.ZIP y\r\nC.ZIP c\r\n");
  reader.MayHaveChanged("/c/FILES");
  EXPECT_EQ(StateOf(reader, "/c/FILES", "C.ZIP", "c"), DescriptionState::kUpToDate);
  EXPECT_EQ(StateOf(reader, "/c/FILES", "A.ZIP", "x"), DescriptionState::kUpToDate);
  EXPECT_EQ(fs.OpenCalls("/c/FILES/DESCRIPT.ION"), 3);

  // The same size, other bytes.
  fs.SetContents("/c/FILES/DESCRIPT.ION", "A.ZIP z\r\nB.ZIP y\r\n");
  EXPECT_EQ(StateOf(reader, "/c/FILES", "A.ZIP", "x"), DescriptionState::kWouldChange);
  fs.SetContents("/c/FILES/DESCRIPT.ION", "B.ZIP z\r\n");
  EXPECT_EQ(StateOf(reader, "/c/FILES", "A.ZIP", "x"), DescriptionState::kWouldBeAdded);
  EXPECT_EQ(StateOf(reader, "/c/FILES", "B.ZIP", "z"), DescriptionState::kUpToDate);

  fs.Remove("/c/FILES/DESCRIPT.ION");
  EXPECT_EQ(StateOf(reader, "/c/FILES", "B.ZIP", "z"), DescriptionState::kWouldBeAdded);
  // Created where there was none, under any spelling.
  fs.AddFile("/c/FILES/DeScRiPt.IoN", "B.ZIP z\r\n");
  EXPECT_EQ(StateOf(reader, "/c/FILES", "B.ZIP", "z"), DescriptionState::kUpToDate);
  // Another directory, then back: read afresh.
  fs.Remove("/c/FILES/DeScRiPt.IoN");
  fs.AddFile("/c/FILES/descript.ion", "B.ZIP z\r\n");
  EXPECT_EQ(StateOf(reader, "/c/OTHER", "B.ZIP", "z"), DescriptionState::kWouldBeAdded);
  EXPECT_EQ(StateOf(reader, "/c/FILES", "B.ZIP", "z"), DescriptionState::kUpToDate);
}

// In the stand-in's words (tests/shell/shell_program_test.cpp and the
// end-to-end tests show the stand-in saying them).
TEST(DescriptIonReaderTest, RefusesWhatTheStandInRefuses) {
  FakeHostFileSystem fs;
  fs.AddFile("/c/TWO/descript.ion", "A.ZIP x\n");
  fs.AddFile("/c/TWO/DESCRIPT.ION", "A.ZIP y\r\n");
  fs.AddFile("/c/HALF/descript.ion", "A.ZIP x\n");
  fs.AddFile("/c/HALF/DESCRIPT.ION", "");
  fs.AddDirectory("/c/DIR/DESCRIPT.ION");
  fs.AddOther("/c/LINK/DESCRIPT.ION");
  fs.AddFile("/c/ODD/a.zip");
  fs.AddFile("/c/ODD/DeScRiPt.IoN", "A.ZIP x\r\n");
  fs.AddFile("/c/LOCKED/descript.ion", "A.ZIP x\r\n");
  fs.FailOpen("/c/LOCKED/descript.ion", EACCES);
  fs.AddFile("/c/READONLY/DESCRIPT.ION", "A.ZIP x\r\n");
  fs.SetReadOnly("/c/READONLY/DESCRIPT.ION");
  fs.AddFile("/c/WIDE/DESCRIPT.ION",
             "\xFF\xFE"
             "A\0");
  // One file under two spellings is one file, refused for its links.
  fs.AddFile("/c/SPELT/DESCRIPT.ION", "A.ZIP x\r\n");
  fs.AddHardLink("/c/SPELT/DESCRIPT.ION", "/c/SPELT/descript.ion");
  fs.AddFile("/c/LINKED/DESCRIPT.ION", "A.ZIP x\r\n");
  fs.AddHardLink("/c/LINKED/DESCRIPT.ION", "/c/UP/KEEP.ION");
  fs.AddFile("/c/LISTED/a.zip");
  fs.AddFile("/c/LISTED/DESCRIPT.ion", "A.ZIP x\r\n");
  fs.AddHardLink("/c/LISTED/DESCRIPT.ion", "/c/LISTED/Descript.ION");
  DescriptIonReader reader(fs);
  const struct {
    std::string directory;
    std::string error;  // empty: read
  } cases[] = {
      {"/c/TWO",
       "refused /c/TWO/DESCRIPT.ION and /c/TWO/descript.ion: both hold descriptions; merge them into one file "
       "(descript.ion) and delete the other"},
      {"/c/HALF", "refused /c/HALF/DESCRIPT.ION and /c/HALF/descript.ion: one of them is empty; delete the empty one"},
      {"/c/DIR", "refused /c/DIR/DESCRIPT.ION: a directory, not a regular file"},
      {"/c/LINK", "refused /c/LINK/DESCRIPT.ION: a symbolic link, not a regular file"},
      {"/c/ODD", ""},
      {"/c/LOCKED", "cannot read /c/LOCKED/descript.ion (Permission denied)"},
#ifdef _WIN32
      {"/c/READONLY", "refused /c/READONLY/DESCRIPT.ION: read-only (the read-only attribute is set)"},
#else
      {"/c/READONLY", "refused /c/READONLY/DESCRIPT.ION: read-only (no write permission bit)"},
#endif
      {"/c/WIDE", "refused /c/WIDE/DESCRIPT.ION: a UTF-16 file, which the shell does not write"},
      {"/c/SPELT", "refused /c/SPELT/descript.ion: a file with other hard links, not a file of its own"},
      {"/c/LINKED", "refused /c/LINKED/DESCRIPT.ION: a file with other hard links, not a file of its own"},
      {"/c/LISTED", "refused /c/LISTED/DESCRIPT.ion: a file with other hard links, not a file of its own"},
  };
  for (const auto& c : cases) {
    const Result<const DescriptIonIndex*, std::string> index = reader.Read(c.directory);
    EXPECT_EQ(index.ok() ? "" : index.error(), c.error) << c.directory;
    // Asked again, the same answer from what was read.
    EXPECT_EQ(reader.Read(c.directory).ok(), c.error.empty()) << c.directory;
  }
  EXPECT_EQ(StateOf(reader, "/c/ODD", "a.zip", "x"), DescriptionState::kUpToDate);
  // A refusal holds until what it rests on changes: here the second file goes.
  EXPECT_FALSE(reader.Read("/c/TWO").ok());
  fs.Remove("/c/TWO/descript.ion");
  EXPECT_EQ(StateOf(reader, "/c/TWO", "A.ZIP", "y"), DescriptionState::kUpToDate);
}

}  // namespace
}  // namespace zundral
