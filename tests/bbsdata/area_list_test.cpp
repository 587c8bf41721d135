/*
 * Checks how the list of file areas is read from UPLOADS.DAT, a file of 237-byte records, on a
 * file system that belongs to the test fixture. A test puts bytes under the host path, opens the
 * same file by its DOS name and reads it back, either record by record through AreaList or in one
 * walk through ForEachArea. The cases turn on sizes that are no multiple of a record and on reads
 * that fail part of the way. Two of the tests also count the files left open.
 */
#include "bbsdata/area_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/run_fixture.h"
#include "tools/bbs_writer.h"

namespace zundral {
namespace {

using tools::AreaFields;
using tools::EncodeUploads;

// The host's path of the file that the tests open as C:\BBS\GFILES\UPLOADS.DAT. The two spellings
// must go on naming one file, or the bytes added here would not be the ones read.
constexpr const char* kAreaListPath = "/c/BBS/GFILES/UPLOADS.DAT";

std::vector<AreaFields> Areas(std::initializer_list<const char*> names) {
  std::vector<AreaFields> areas;
  for (const char* name : names) {
    AreaFields area;
    area.name = std::string("Area ") + name;
    area.filename = name;
    area.dlpath = std::string("C:\\FILES\\") + name + "\\";
    area.ulpath = "C:\\UPLOADS\\";
    areas.push_back(area);
  }
  return areas;
}

class AreaListTest : public ::testing::Test {
 protected:
  AreaList OpenOrFail() {
    Result<AreaList, DosError> list = AreaList::Open(f.files, "C:\\BBS\\GFILES\\UPLOADS.DAT");
    // An ASSERT macro cannot stand in a function that returns a value, so a throw ends the test
    // instead.
    if (!list.ok()) throw std::runtime_error("UPLOADS.DAT does not open");
    return std::move(list).value();
  }
  // The areas' listing names and download paths in record order, and
  // "(unreadable N)" for a record that cannot be read.
  std::string ReadAll() {
    AreaList list = OpenOrFail();
    Result<RecordFileSize, DosError> size = list.Size();
    if (!size.ok()) return "(no size)";
    std::string out;
    for (int64_t n = 0; n < size->records; ++n) {
      Result<FileArea, DosError> area = list.Read(n);
      // The text gathered so far stays in front of the mark, so a test also sees which records
      // came before the failure.
      if (!area.ok()) return out + "(unreadable " + std::to_string(n) + ")";
      out += area->listing_name + "@" + area->download_path + " ";
    }
    return out;
  }

  test::RunFixture f;
};

TEST_F(AreaListTest, AMissingListDoesNotOpen) {
  Result<AreaList, DosError> list = AreaList::Open(f.files, "C:\\BBS\\GFILES\\UPLOADS.DAT");
  ASSERT_FALSE(list.ok());
  // The directory is missing too at first, which is a different DOS error from a missing file in a
  // directory that exists.
  EXPECT_EQ(list.error(), DosError::kPathNotFound);
  f.fs.AddDirectory("/c/BBS/GFILES");
  list = AreaList::Open(f.files, "C:\\BBS\\GFILES\\UPLOADS.DAT");
  ASSERT_FALSE(list.ok());
  EXPECT_EQ(list.error(), DosError::kFileNotFound);
}

TEST_F(AreaListTest, EveryWholeRecordIsAnAreaInRecordOrder) {
  const tools::Bytes three = EncodeUploads(Areas({"ONE", "TWO", "THREE"}));
  tools::Bytes with_trailing_bytes = three;
  with_trailing_bytes.resize(three.size() + 100, 'x');
  // One byte short of a record (236) gives no area; 237 + 236 bytes give one, and the rest of the
  // second is passed over.
  const struct {
    tools::Bytes bytes;
    std::string areas;
  } cases[] = {
      {{}, ""},
      {tools::CutTo(three, 236), ""},
      {tools::CutTo(three, 237 + 236), "ONE@C:\\FILES\\ONE\\ "},
      {with_trailing_bytes, "ONE@C:\\FILES\\ONE\\ TWO@C:\\FILES\\TWO\\ THREE@C:\\FILES\\THREE\\ "},
  };
  for (const auto& c : cases) {
    f.fs.AddFile(kAreaListPath, c.bytes);
    EXPECT_EQ(ReadAll(), c.areas) << c.bytes.size() << " bytes";
  }
  EXPECT_EQ(f.fs.OpenFiles(), 0);
}

TEST_F(AreaListTest, ARecordThatCannotBeReadWholeIsAnError) {
  f.fs.AddFile(kAreaListPath, EncodeUploads(Areas({"ONE", "TWO", "THREE"})));
  // Record 0 takes bytes 0 to 236, so 247 readable bytes end ten bytes into record 1, while the
  // size still counts three records.
  f.fs.FailReadAfter(kAreaListPath, 237 + 10, EIO);
  EXPECT_EQ(ReadAll(), "ONE@C:\\FILES\\ONE\\ (unreadable 1)");

  AreaList list = OpenOrFail();
  Result<FileArea, DosError> second = list.Read(1);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error(), DosError::kGeneralFailure);
  // Records count from 0, so 3 is the first one past the end. It gives a short read, where the
  // failing disk above gave a general failure.
  Result<FileArea, DosError> past_the_end = list.Read(3);
  ASSERT_FALSE(past_the_end.ok());
  EXPECT_EQ(past_the_end.error(), DosError::kShortRead);
}

// ForEachArea: the areas it hands on and how the list ended, as
// "listed N: A B ... (end)"; a visitor that stops ends it quietly.
TEST_F(AreaListTest, ForEachAreaHandsOnTheWholeRecordsAndSaysWhyTheListEnded) {
  const tools::Bytes three = EncodeUploads(Areas({"ONE", "TWO", "THREE"}));
  tools::Bytes with_stray_bytes = three;
  with_stray_bytes.resize(three.size() + 100, 'x');
  const struct {
    const char* label;
    std::optional<tools::Bytes> bytes;
    int fail_after = -1;  // the bytes that can be read, or -1 for all
    // The empty default equals no listing name in these rows, so the visitor goes on to the end.
    const char* stop_after = "";
    std::string walk;
  } cases[] = {
      {"no list", std::nullopt, -1, "", "(not opened)"},
      {"whole", three, -1, "", "listed 3: ONE TWO THREE (whole)"},
      {"stray bytes", with_stray_bytes, -1, "", "listed 3: ONE TWO THREE (stray 100 after 3)"},
      {"stopped by the visitor", with_stray_bytes, -1, "TWO", "listed 3: ONE TWO (whole)"},
      // last: the read failure stays with the path
      {"unreadable second record", three, 237 + 10, "", "listed 3: ONE (unreadable)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The row without bytes needs the path to be empty, and every other row starts from a file
    // newly added.
    f.fs.Remove(kAreaListPath);
    if (c.bytes) f.fs.AddFile(kAreaListPath, *c.bytes);
    if (c.fail_after >= 0) f.fs.FailReadAfter(kAreaListPath, c.fail_after, EIO);
    std::string walk;
    const Status<AreaListFault> read =
        ForEachArea(f.files, "C:\\BBS\\GFILES\\UPLOADS.DAT",
                    {.listed = [&](int64_t records) { walk += "listed " + std::to_string(records) + ":"; },
                     .visit =
                         [&](const FileArea& area) {
                           walk += " " + area.listing_name;
                           // The name is noted before the answer is given, so the area that stops
                           // the walk is still in the text: "ONE TWO" for a stop at TWO. The stray
                           // bytes behind it are then not reported.
                           return area.listing_name != c.stop_after;
                         }});
    if (read.ok()) {
      walk += " (whole)";
    } else if (read.error().kind == AreaListFault::Kind::kNotOpened) {
      walk += "(not opened)";
    } else if (read.error().kind == AreaListFault::Kind::kUnreadable) {
      walk += " (unreadable)";
    } else {
      walk += " (stray " + std::to_string(read.error().stray_bytes) + " after " + std::to_string(read.error().records) +
              ")";
    }
    EXPECT_EQ(walk, c.walk);
    EXPECT_EQ(f.fs.OpenFiles(), 0);
  }
}

// Bit 2 of the area's flag byte, and no other, keeps the listing in the
// download directory.
TEST_F(AreaListTest, TheListingInDownloadDirectoryFlagIsBitTwoOfTheFlagByte) {
  // 0xFB has every bit but bit 2 and must give false; 0x05 has bit 2 beside another and must give
  // true.
  const struct {
    uint8_t flags;
    bool in_download_directory;
  } cases[] = {
      {0x00, false}, {0x04, true},  {0x01, false}, {0x02, false}, {0x08, false},
      {0x80, false}, {0xFB, false}, {0xFF, true},  {0x05, true},
  };
  std::vector<AreaFields> areas;
  for (const auto& c : cases) {
    AreaFields area = Areas({"AREA"}).front();
    area.fbstat = c.flags;
    areas.push_back(area);
  }
  // All the flag values go into one file, so record n belongs to cases[n].
  f.fs.AddFile(kAreaListPath, EncodeUploads(areas));
  AreaList list = OpenOrFail();
  for (size_t n = 0; n < std::size(cases); ++n) {
    Result<FileArea, DosError> area = list.Read(static_cast<int64_t>(n));
    ASSERT_TRUE(area.ok()) << n;
    EXPECT_EQ(area->listing_in_download_directory, cases[n].in_download_directory)
        << "flags 0x" << std::hex << int(cases[n].flags);
    EXPECT_EQ(area->listing_name, "AREA");  // the neighbouring fields are untouched
  }
}

}  // namespace
}  // namespace zundral
