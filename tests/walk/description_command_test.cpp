#include "listing/description_command.h"

#include <gtest/gtest.h>

namespace zundral {
namespace {

TEST(DescriptionCommand, ProgramAndCommandLineAreBuiltPieceByPiece) {
  const struct {
    std::string dospath, filepath, filename, desc, execstr, param;
  } cases[] = {
      {"C:\\4DOS", "C:\\DL\\", "FILE.ZIP", "Some text", "C:\\4DOS\\4DOS.COM",
       "/L:C:\\4DOS /S:N /C DESCRIBE C:\\DL\\FILE.ZIP \"Some text\""},
      {"C:\\4DOS", "C:\\DL\\", "FILE.ZIP", "", "C:\\4DOS\\4DOS.COM",
       "/L:C:\\4DOS /S:N /C DESCRIBE C:\\DL\\FILE.ZIP \"\""},
      {"C:", "\\", "A", "x", "C:\\4DOS.COM", "/L:C: /S:N /C DESCRIBE \\A \"x\""},
      {"", "\\", "A", "x", "\\4DOS.COM", "/L: /S:N /C DESCRIBE \\A \"x\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildExecStr(c.dospath), c.execstr);
    const std::string param = BuildParam(c.dospath, c.filepath, c.filename, c.desc);
    EXPECT_EQ(param, c.param);
    EXPECT_EQ(param.size(), 24 + c.dospath.size() + c.filepath.size() + c.filename.size() + c.desc.size());
  }
}

TEST(DescriptionCommand, LongLinesAreNotCut) {
  const std::string dospath(200, 'D'), filepath = "C:\\" + std::string(37, 'P') + "\\", desc(40, 'd');
  const std::string param = BuildParam(dospath, filepath, "ABCDEFGH.ZIP", desc);
  EXPECT_EQ(param.size(), 24 + 200 + 41 + 12 + 40u);
  EXPECT_EQ(param.substr(param.size() - 42), "\"" + desc + "\"");
}

}  // namespace
}  // namespace zundral
