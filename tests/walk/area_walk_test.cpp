#include "walk/area_walk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/run_fixture.h"
#include "tools/bbs_writer.h"

namespace zundral {
namespace {

using tools::AreaFields;
using tools::EncodeListing;
using tools::EncodeUploads;

// The host path of the list, which the walk's messages name as C:\BBS\GFILES\UPLOADS.DAT.
constexpr const char* kAreaListPath = "/c/BBS/GFILES/UPLOADS.DAT";

// The data-files directory C:\BBS\GFILES\ holds three empty listings.
class AreaWalkTest : public ::testing::Test {
 protected:
  // With empty listings a walked area adds one to listings_processed and starts no shell, so the
  // report holds little but the announcements.
  AreaWalkTest() {
    f.fs.AddDirectory("/c/BBS/GFILES");
    for (const char* name : {"ONE", "TWO", "THREE"})
      f.fs.AddFile(std::string("/c/BBS/GFILES/") + name + ".DIR", EncodeListing({}));
  }
  static std::vector<AreaFields> Areas(std::initializer_list<const char*> names) {
    std::vector<AreaFields> areas;
    for (const char* name : names) {
      AreaFields area;
      // The name goes in without an extension: ONE is announced as ONE.DIR.
      area.filename = name;
      area.dlpath = "C:\\FILES\\";
      areas.push_back(area);
    }
    return areas;
  }
  // The listings announced in the report, in order.
  std::string Announced() {
    std::string announced;
    const std::string out = f.Output();
    // The 6 is the length of "file: ". From "Processing *.DIR file: ONE.DIR" the text up to the
    // line end is taken, and a blank is added after each name, the last one too.
    for (size_t at = out.find("file: "); at != std::string::npos; at = out.find("file: ", at + 1))
      announced += out.substr(at + 6, out.find('\n', at) - at - 6) + " ";
    return announced;
  }
  test::RunFixture f;
};

TEST_F(AreaWalkTest, AMissingListStopsTheRunWithAMessage) {
  const WalkStatus walked = WalkAreas(f.settings, f.tools, f.counts);
  ASSERT_FALSE(walked.ok());
  EXPECT_EQ(walked.error().kind, WalkStop::Kind::kCannotGoOn);
  EXPECT_EQ(walked.error().message, "Could not access C:\\BBS\\GFILES\\UPLOADS.DAT");
  EXPECT_EQ(f.Output(), "Could not access C:\\BBS\\GFILES\\UPLOADS.DAT\n\n");
}

// Stray bytes after the last whole record are named after the whole
// records are walked, and the run counts as failed.
TEST_F(AreaWalkTest, EveryWholeRecordIsWalkedInRecordOrderThenStrayBytesAreNamed) {
  // A record is 237 bytes and the list has no header, so three records make 711 bytes. A cut at
  // 236 leaves no whole record, and a cut at 300 leaves one record and 63 stray bytes.
  const tools::Bytes three = EncodeUploads(Areas({"ONE", "TWO", "THREE"}));
  tools::Bytes with_trailing_bytes = three;
  with_trailing_bytes.resize(three.size() + 100, 'x');
  const struct {
    tools::Bytes bytes;
    std::string announced;
    int64_t listings;
    std::string stray_line;  // empty: none
  } cases[] = {
      {{}, "", 0, ""},
      {three, "ONE.DIR TWO.DIR THREE.DIR ", 3, ""},
      {tools::CutTo(three, 1), "", 0, "C:\\BBS\\GFILES\\UPLOADS.DAT ends with 1 stray byte after 0 whole records"},
      {tools::CutTo(three, 236), "", 0, "C:\\BBS\\GFILES\\UPLOADS.DAT ends with 236 stray bytes after 0 whole records"},
      {tools::CutTo(three, 300), "ONE.DIR ", 1,
       "C:\\BBS\\GFILES\\UPLOADS.DAT ends with 63 stray bytes after 1 whole record"},
      {with_trailing_bytes, "ONE.DIR TWO.DIR THREE.DIR ", 3,
       "C:\\BBS\\GFILES\\UPLOADS.DAT ends with 100 stray bytes after 3 whole records"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes.size()) + " bytes");
    f.fs.AddFile(kAreaListPath, c.bytes);
    // Screen and counts belong to the fixture and would carry over from the case before.
    f.screen.sink.Clear();
    f.counts = {};
    // Stray bytes do not turn into an error status; HadFailures() alone tells of them.
    EXPECT_TRUE(WalkAreas(f.settings, f.tools, f.counts).ok());
    EXPECT_EQ(Announced(), c.announced);
    EXPECT_EQ(f.counts.listings_processed, c.listings);
    EXPECT_EQ(f.counts.HadFailures(), !c.stray_line.empty());
    const std::string out = f.Output();
    if (c.stray_line.empty()) {
      EXPECT_EQ(out.find("stray"), std::string::npos) << out;
    } else {
      // The last line of the walk's report.
      EXPECT_TRUE(out.ends_with(c.stray_line + "\n")) << out;
    }
    EXPECT_EQ(f.fs.OpenFiles(), 0);
  }
}

TEST_F(AreaWalkTest, ARecordThatCannotBeReadEndsTheWalkWithAMessage) {
  f.fs.AddFile(kAreaListPath, EncodeUploads(Areas({"ONE", "TWO", "THREE"})));
  f.fs.FailReadAfter(kAreaListPath, 237 + 10, EIO);
  EXPECT_TRUE(WalkAreas(f.settings, f.tools, f.counts).ok());
  EXPECT_EQ(Announced(), "ONE.DIR ");  // no partial record handed on
  EXPECT_NE(f.Output().find("Could not read C:\\BBS\\GFILES\\UPLOADS.DAT\n"), std::string::npos) << f.Output();
  EXPECT_EQ(f.warnings, std::vector<std::string>{"zundral: cannot read /c/BBS/GFILES/UPLOADS.DAT: Input/output error"});
  EXPECT_TRUE(f.counts.area_list_unreadable);
  EXPECT_TRUE(f.counts.HadFailures());
  EXPECT_EQ(f.counts.listings_processed, 1);
  EXPECT_EQ(f.fs.OpenFiles(), 0);
}

// Listings of one name in any letter case are told apart by the download
// directory in their headers; a name of its own keeps the DOS program's
// header.
TEST_F(AreaWalkTest, AListingNameThatAreasShareNamesTheDownloadDirectory) {
  std::vector<AreaFields> areas = Areas({"UTILS", "utils", "GAMES"});
  areas[1].dlpath = "C:\\CDROM";
  f.fs.AddFile(kAreaListPath, EncodeUploads(areas));
  EXPECT_TRUE(WalkAreas(f.settings, f.tools, f.counts).ok());
  EXPECT_EQ(Announced(), "UTILS.DIR for C:\\FILES\\ utils.DIR for C:\\CDROM\\ GAMES.DIR ");
}

// The list is only read: a close that fails after the walk has lost nothing.
TEST_F(AreaWalkTest, AFailingCloseOfTheListChangesNothing) {
  f.fs.AddFile(kAreaListPath, EncodeUploads(Areas({"ONE", "TWO"})));
  f.fs.FailClose(kAreaListPath);
  EXPECT_TRUE(WalkAreas(f.settings, f.tools, f.counts).ok());
  EXPECT_EQ(Announced(), "ONE.DIR TWO.DIR ");
  // Read twice: once ahead for the listing names that areas share.
  EXPECT_EQ(f.fs.FailedCloses(), 2);
  EXPECT_EQ(f.counts.listings_processed, 2);
  EXPECT_FALSE(f.counts.HadFailures());
  EXPECT_EQ(f.Output().find("Could not"), std::string::npos) << f.Output();
}

TEST_F(AreaWalkTest, AStopEndsTheWalkBeforeTheNextArea) {
  f.fs.AddFile(kAreaListPath, EncodeUploads(Areas({"ONE", "TWO", "THREE"})));
  f.fs.AddFile("/c/FILES/A.ZIP");
  // Takes the place of the fixture's empty TWO.DIR. Its one entry exists on disk, so area TWO
  // starts a shell, and that run is the moment at which the stop is raised.
  f.fs.AddFile("/c/BBS/GFILES/TWO.DIR", EncodeListing({tools::EntryFields{"A.ZIP", "An archive", 0}}));
  f.fs.AddFile("/c/4DOS/4DOS.COM");
  // The stop comes while the shell describes the one file of area TWO.
  f.runner.OnRun([this](const test::FakeProgramRunner::Call&) { f.stop.Raise(SIGTERM); });
  const WalkStatus walked = WalkAreas(f.settings, f.tools, f.counts);
  ASSERT_FALSE(walked.ok());
  EXPECT_EQ(walked.error().kind, WalkStop::Kind::kStopRequested);
  EXPECT_EQ(f.runner.calls().size(), 1u);
  // TWO was announced before its shell ran; THREE must not be announced at all.
  EXPECT_EQ(Announced(), "ONE.DIR TWO.DIR ");
}

}  // namespace
}  // namespace zundral
