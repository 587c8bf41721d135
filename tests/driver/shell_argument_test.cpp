#include "driver/command_line.h"

#include <gtest/gtest.h>

#include "platform/run_end.h"
#include "tests/support/program_fixture.h"

namespace zundral {
namespace {

constexpr const char* kUsage = "USAGE:   ZUNDRAL [Path to 4DOS files]\n\nEXAMPLE: ZUNDRAL C:\\4DOS\n\n";

struct CheckParmCase {
  const char* label;
  std::vector<std::string> args;
  std::vector<std::string> files;  // host files; a trailing "/" makes a directory
  int exit_code;                   // -1: CHECKPARM returned
  std::string dospath;
  std::string output;
};

TEST(CheckParm, ArgumentAndShellFiles) {
  const std::vector<std::string> both = {"/c/4DOS/4DOS.COM", "/c/4DOS/4DOS.EXE"};
  const CheckParmCase cases[] = {
      {"no argument", {}, both, 1, "", kUsage},
      {"blank argument", {" \t"}, both, 1, "", kUsage},
      {"trailing backslash", {"C:\\4DOS\\"}, both, -1, "C:\\4DOS", ""},
      {"two trailing backslashes", {"C:\\4DOS\\\\"}, both, -1, "C:\\4DOS\\", ""},
      {"drive root", {"C:\\"}, {"/c/4DOS.COM", "/c/4DOS.EXE"}, -1, "C:", ""},
      {"host root", {"\\"}, {"/4DOS.COM", "/4DOS.EXE"}, -1, "", ""},
      {"host root without shell", {"\\"}, both, 1, "", "4DOS not present in path: \n\n"},
      {"relative to the BBS directory", {"4DOS"}, {"/c/BBS/4DOS/4DOS.COM", "/c/BBS/4DOS/4DOS.EXE"}, -1, "4DOS", ""},
      {"further arguments ignored", {"C:\\4DOS", "/X"}, both, -1, "C:\\4DOS", ""},
      {"any letter case, any 4DOS*.EXE", {"c:\\4dos"}, {"/c/4DOS/4dos.com", "/c/4DOS/4DOSRT.EXE"}, -1, "c:\\4dos", ""},
      {"only 4DOS.COM", {"C:\\4DOS"}, {"/c/4DOS/4DOS.COM"}, 1, "C:\\4DOS", "4DOS not present in path: C:\\4DOS\n\n"},
      {"only a 4DOS*.EXE", {"C:\\4DOS"}, {"/c/4DOS/4DOSX.EXE"}, 1, "C:\\4DOS", "4DOS not present in path: C:\\4DOS\n\n"},
      {"4DOS.EXE.BAK is no match", {"C:\\4DOS"}, {"/c/4DOS/4DOS.COM", "/c/4DOS/4DOS.EXE.BAK"}, 1, "C:\\4DOS",
       "4DOS not present in path: C:\\4DOS\n\n"},
      {"a directory named 4DOS.COM", {"C:\\4DOS"}, {"/c/4DOS/4DOS.COM/", "/c/4DOS/4DOS.EXE"}, -1, "C:\\4DOS", ""},
      {"quotes are kept", {"\"C:\\4DOS\""}, both, 1, "\"C:\\4DOS\"", "4DOS not present in path: \"C:\\4DOS\"\n\n"},
  };
  for (const auto& c : cases) {
    fakes::ProgramFixture f;
    for (const std::string& file : c.files) {
      if (file.back() == '/') f.fs.AddDirectory(file.substr(0, file.size() - 1));
      else f.fs.AddFile(file);
    }
    f.state.TOTALDIRS = f.state.TOTALGOOD = f.state.TOTALBAD = 7;
    int exit_code = -1;
    try {
      CHECKPARM(f.program, c.args);
    } catch (const RunEnd& end) {
      exit_code = end.exit_code;
    }
    EXPECT_EQ(exit_code, c.exit_code) << c.label;
    EXPECT_EQ(f.state.DOSPATH, c.dospath) << c.label;
    EXPECT_EQ(f.Output(), c.output) << c.label;
    EXPECT_EQ(f.state.TOTALDIRS + f.state.TOTALGOOD + f.state.TOTALBAD, 0) << c.label;
  }
}

TEST(CheckParm, AnUnmappedDriveHasNoShellAndIsNamedOnce) {
  fakes::ProgramFixture f;
  EXPECT_THROW(CHECKPARM(f.program, {"D:\\4DOS"}), RunEnd);
  EXPECT_EQ(f.Output(), "4DOS not present in path: D:\\4DOS\n\n");
  EXPECT_EQ(f.warnings,
            (std::vector<std::string>{"zundral: drive D: is not mapped; set ZUNDRAL_DRIVE_D to its directory"}));
}

}  // namespace
}  // namespace zundral
