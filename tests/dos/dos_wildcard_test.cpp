#include "dos/dos_wildcard.h"

#include <gtest/gtest.h>

namespace zundral {
namespace {

TEST(DosWildcardTest, MatchesNameAndExtensionSeparately) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      // The shell check's pattern.
      {"4DOS*.EXE", "4DOS.EXE", true},
      {"4DOS*.EXE", "4dosx.exe", true},
      {"4DOS*.EXE", "4DOS2000.EXE", true},
      {"4DOS*.EXE", "4DOS.EXE.BAK", false},
      {"4DOS*.EXE", "X4DOS.EXE", false},
      {"4DOS*.EXE", "4DOS.COM", false},
      {"4DOS*.EXE", "4DOS.EX", false},
      {"4DOS*.EXE", "4DOS.EXEX", false},
      {"4DOS*.EXE", "4DOS", false},
      {"4DOS*.EXE", "4DO.EXE", false},
      // "*" takes the rest of its part, whatever follows it there.
      {"*Z.TXT", "A.TXT", true},
      {"*.BAK", "4DOS.EXE.BAK", true},
      {"*.*", "README", true},
      {"*.*", "GAME.ZIP", true},
      // "?" is one character, or none at the end of its part.
      {"4DOS?.EXE", "4DOS.EXE", true},
      {"4DOS?.EXE", "4DOSX.EXE", true},
      {"4DOS?.EXE", "4DOSXY.EXE", false},
      {"A?C.TXT", "ABC.TXT", true},
      {"A?C.TXT", "AC.TXT", false},
      {"GAME.ZI?", "GAME.ZI", true},
      {"GAME.ZI?", "GAME.ZIP", true},
      {"GAME.Z??", "GAME.Z", true},
      {"GAME.Z?", "GAME.ZIP", false},
      // Names without an extension.
      {"README", "readme", true},
      {"README", "README.TXT", false},
      {"README.*", "README", true},
      {"READ*", "README", true},
      {"READ*", "README.TXT", false},
      {"READ??", "README", true},
      {"READ??", "READ", true},
      {"READ??", "READMEX", false},
      // Plain names compare without regard to case, and wholly.
      {"4DOS.COM", "4dos.com", true},
      {"4DOS.COM", "4DOS.COMX", false},
      {"4DOS.COM", "X4DOS.COM", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosNameMatches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

TEST(DosWildcardTest, HasWildcardSeesStarAndQuestionMark) {
  EXPECT_TRUE(HasWildcard("4DOS*.EXE"));
  EXPECT_TRUE(HasWildcard("GAME.ZI?"));
  EXPECT_FALSE(HasWildcard("4DOS.COM"));
  EXPECT_FALSE(HasWildcard(""));
}

}  // namespace
}  // namespace zundral
