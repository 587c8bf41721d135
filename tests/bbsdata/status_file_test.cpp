/*
 * Checks how the directory of the data files is taken from the path stored in STATUS.DAT, and how
 * a missing file is told from an unreadable one. Each test puts the file into a fixture's file
 * system, with the bytes EncodeStatus gives for a path, and compares the one string that
 * DirectoryOrError returns. Tables make a new RunFixture for each case, so neither files nor
 * injected failures pass from one case to the next.
 */
#include "bbsdata/status_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/run_fixture.h"
#include "tools/bbs_writer.h"

namespace zundral {
namespace {

using test::RunFixture;
using tools::CountedString;
using tools::EncodeStatus;

// The directory read, or the error's name.
std::string DirectoryOrError(RunFixture& f) {
  Result<std::string, StatusFileError> directory = ReadDataFilesDirectory(f.files);
  if (directory.ok()) return directory.value();
  return directory.error() == StatusFileError::kMissing ? "missing" : "unreadable";
}

TEST(StatusFileTest, DataFilesDirectoryAlwaysEndsInOneBackslash) {
  // 3 + 76 = 79 characters without a backslash at the end, so the one that is added must not push
  // out a character.
  const std::string path79 = "C:\\" + std::string(76, 'G');
  // An empty path becomes a lone backslash. The last row claims a length of 200 for 79 characters,
  // and only those 79 come back.
  const struct {
    CountedString data_files_path;
    std::string expected;
  } cases[] = {
      {"C:\\BBS\\GFILES", "C:\\BBS\\GFILES\\"},
      {"C:\\BBS\\GFILES\\", "C:\\BBS\\GFILES\\"},
      {"", "\\"},
      {path79, path79 + "\\"},  // 80 characters: no wrong name for UPLOADS.DAT
      {CountedString::Raw(200, std::string(79, 'x')), std::string(79, 'x') + "\\"},
  };
  for (const auto& c : cases) {
    RunFixture f;
    tools::Bytes status = EncodeStatus(c.data_files_path);
    for (char byte : std::string("trailing bytes are ignored")) status.push_back(static_cast<uint8_t>(byte));
    f.fs.AddFile("/c/BBS/STATUS.DAT", status);
    EXPECT_EQ(DirectoryOrError(f), c.expected);
    EXPECT_EQ(f.fs.OpenFiles(), 0);
    EXPECT_EQ(f.Output(), "");
  }
}

TEST(StatusFileTest, MissingFileIsMissing) {
  RunFixture f;
  EXPECT_EQ(DirectoryOrError(f), "missing");
  // Not in the current directory is missing too, wherever else it lies.
  f.fs.AddFile("/c/STATUS.DAT", EncodeStatus("C:\\BBS\\GFILES"));
  EXPECT_EQ(DirectoryOrError(f), "missing");
}

TEST(StatusFileTest, UnreadableFileGivesNoDirectory) {
  const tools::Bytes status = EncodeStatus("C:\\BBS\\GFILES");
  // A file that is there but does not give its whole record is unreadable, not missing. The row
  // that is one byte short shows that no part of a record is accepted.
  const struct {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers and get the fixture
    // and the bytes as arguments.
    void (*lay_out)(RunFixture&, const tools::Bytes&);
  } cases[] = {
      {"one byte short",
       [](RunFixture& f, const tools::Bytes& s) { f.fs.AddFile("/c/BBS/STATUS.DAT", tools::CutTo(s, s.size() - 1)); }},
      {"a directory", [](RunFixture& f, const tools::Bytes&) { f.fs.AddDirectory("/c/BBS/STATUS.DAT"); }},
      {"not openable",
       [](RunFixture& f, const tools::Bytes& s) {
         f.fs.AddFile("/c/BBS/STATUS.DAT", s);
         f.fs.FailOpen("/c/BBS/STATUS.DAT", EACCES);
       }},
      {"a failing read",
       [](RunFixture& f, const tools::Bytes& s) {
         f.fs.AddFile("/c/BBS/STATUS.DAT", s);
         // The file opens and its first 100 bytes arrive before the error.
         f.fs.FailReadAfter("/c/BBS/STATUS.DAT", 100, EIO);
       }},
  };
  for (const auto& c : cases) {
    RunFixture f;
    c.lay_out(f, status);
    EXPECT_EQ(DirectoryOrError(f), "unreadable") << c.what;
    EXPECT_EQ(f.fs.OpenFiles(), 0) << c.what;
  }
}

// The file is only read: a close that fails after the whole record was read
// has lost nothing, and the directory is used.
TEST(StatusFileTest, AFailingCloseAfterAWholeReadStillGivesTheDirectory) {
  RunFixture f;
  f.fs.AddFile("/c/BBS/STATUS.DAT", EncodeStatus("C:\\BBS\\GFILES\\"));
  f.fs.FailClose("/c/BBS/STATUS.DAT");
  EXPECT_EQ(DirectoryOrError(f), "C:\\BBS\\GFILES\\");
  // Proves that the close was tried and did fail; otherwise the test could pass without reaching
  // that case.
  EXPECT_EQ(f.fs.FailedCloses(), 1);
  EXPECT_EQ(f.fs.OpenFiles(), 0);
}

TEST(StatusFileTest, FoundInAnyLetterCase) {
  RunFixture f;
  f.fs.AddFile("/c/BBS/status.dat", EncodeStatus("C:\\BBS\\GFILES\\"));
  EXPECT_EQ(DirectoryOrError(f), "C:\\BBS\\GFILES\\");
}

}  // namespace
}  // namespace zundral
