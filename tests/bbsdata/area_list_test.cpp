#include "bbsdata/area_list.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/run_end.h"
#include "tests/support/program_fixture.h"
#include "tools/bbs_writer.h"

namespace zundral {
namespace {

using tools::AreaFields;
using tools::EncodeListing;
using tools::EncodeUploads;

std::string AsText(const tools::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class AreaListTest : public ::testing::Test {
 protected:
  AreaListTest() {
    f.state.GFILESPATH = "C:\\BBS\\GFILES\\";
    f.fs.AddDirectory("/c/BBS/GFILES");
    for (const char* name : {"ONE", "TWO", "THREE"})
      f.fs.AddFile(std::string("/c/BBS/GFILES/") + name + ".DIR", AsText(EncodeListing({})));
  }
  int Run() {
    try {
      FINDDIRFILE(f.program);
    } catch (const RunEnd& end) {
      return end.exit_code;
    }
    return -1;
  }
  static std::vector<AreaFields> Areas(std::initializer_list<const char*> names) {
    std::vector<AreaFields> areas;
    for (const char* name : names) {
      AreaFields area;
      area.filename = name;
      area.dlpath = "C:\\FILES\\";
      areas.push_back(area);
    }
    return areas;
  }
  fakes::ProgramFixture f;
};

TEST_F(AreaListTest, MissingListStopsTheRun) {
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(f.Output(), "Could not access C:\\BBS\\GFILES\\UPLOADS.DAT\n\n");
}

TEST_F(AreaListTest, AnErrorPendingFromBeforeStopsTheRunToo) {
  f.fs.AddFile("/c/BBS/GFILES/UPLOADS.DAT", AsText(EncodeUploads(Areas({"ONE"}))));
  f.state.INOUTRES.Set(100);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(f.Output(), "Could not access C:\\BBS\\GFILES\\UPLOADS.DAT\n\n");
  EXPECT_EQ(f.fs.OpenFiles(), 0);
}

TEST_F(AreaListTest, EveryWholeRecordIsAnAreaInRecordOrder) {
  const std::string three = AsText(EncodeUploads(Areas({"ONE", "TWO", "THREE"})));
  const struct {
    std::string bytes;
    std::string announced;
  } cases[] = {
      {"", ""},
      {three.substr(0, 236), ""},
      {three + std::string(100, 'x'), "ONE.DIR TWO.DIR THREE.DIR "},
  };
  for (const auto& c : cases) {
    f.fs.AddFile("/c/BBS/GFILES/UPLOADS.DAT", c.bytes);
    f.screen.sink.Clear();
    EXPECT_EQ(Run(), -1);
    std::string announced;
    const std::string out = f.Output();
    for (size_t at = out.find("file: "); at != std::string::npos; at = out.find("file: ", at + 1))
      announced += out.substr(at + 6, out.find('\n', at) - at - 6) + " ";
    EXPECT_EQ(announced, c.announced);
    EXPECT_FALSE(f.state.area_list_unreadable);
  }
}

TEST_F(AreaListTest, ARecordThatCannotBeReadEndsTheWalkWithAMessage) {
  f.fs.AddFile("/c/BBS/GFILES/UPLOADS.DAT", AsText(EncodeUploads(Areas({"ONE", "TWO", "THREE"}))));
  f.fs.FailReadAfter("/c/BBS/GFILES/UPLOADS.DAT", 237 + 10, EIO);
  EXPECT_EQ(Run(), -1);
  const std::string out = f.Output();
  EXPECT_NE(out.find("ONE.DIR"), std::string::npos);
  EXPECT_EQ(out.find("TWO.DIR"), std::string::npos);  // no partial record handed on
  EXPECT_NE(out.find("Could not read C:\\BBS\\GFILES\\UPLOADS.DAT\n"), std::string::npos);
  EXPECT_TRUE(f.state.area_list_unreadable);
  EXPECT_EQ(f.state.INOUTRES.value(), 0);
  EXPECT_EQ(f.fs.OpenFiles(), 0);
}

}  // namespace
}  // namespace zundral
