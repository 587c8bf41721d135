/*
 * Checks the host path functions as pure text operations: finding a drive letter, splitting off
 * the last component, joining it back and normalising. The tests are mostly tables of literal
 * paths, and nothing touches a disk. The rules are passed as an argument, so POSIX and Windows
 * behaviour are both checked on whichever host runs the tests.
 */
#include "os/host_path.h"

#include <gtest/gtest.h>

#include <optional>

namespace zundral {
namespace {

struct SplitCase {
  const char* path;
  HostPathRules rules;
  // Expected directory, then name. The separator between them belongs to neither, except that a
  // root keeps its own: "/FILE.ZIP" gives "/" and "C:\FILE.ZIP" gives "C:\".
  HostPathParts parts;
};

// A drive letter is an ASCII letter and a colon; "1:" and "::" are none.
TEST(HostPathTest, ADriveLetterIsALetterFollowedByAColon) {
  const struct {
    const char* path;
    // Upper case whatever the path had, so "c:4DOS" expects 'C'. "@" and "[" are the ASCII
    // neighbours of 'A' and 'Z', which catches a range check that is off by one.
    std::optional<char> letter;
  } cases[] = {
      {"C:\\4DOS", 'C'},       {"c:4DOS", 'C'},        {"z:", 'Z'},          {"C", std::nullopt},
      {"1:\\X", std::nullopt}, {"::", std::nullopt},   {"@:", std::nullopt}, {"[:", std::nullopt},
      {"\xc3:", std::nullopt}, {"/c/x", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DriveLetterOf(c.path), c.letter) << c.path;
    EXPECT_EQ(HasDriveLetter(c.path), c.letter.has_value()) << c.path;
  }
}

TEST(HostPathTest, SplitsBeforeTheLastComponentByTheHostsSeparators) {
  constexpr HostPathRules kPosix = HostPathRules::kPosix;
  constexpr HostPathRules kWindows = HostPathRules::kWindows;
  const SplitCase cases[] = {
      {"/srv/bbs/FILE.ZIP", kPosix, {"/srv/bbs", "FILE.ZIP"}},
      {"/FILE.ZIP", kPosix, {"/", "FILE.ZIP"}},
      {"FILE.ZIP", kPosix, {"", "FILE.ZIP"}},
      {"/srv/bbs/", kPosix, {"/srv/bbs", ""}},
      // On POSIX "\" is a character of names.
      {"/srv/a\\b", kPosix, {"/srv", "a\\b"}},
      {"C:\\BBS\\FILE.ZIP", kPosix, {"", "C:\\BBS\\FILE.ZIP"}},
      {"C:\\BBS\\FILES\\FILE.ZIP", kWindows, {"C:\\BBS\\FILES", "FILE.ZIP"}},
      {"C:\\BBS/FILES\\FILE.ZIP", kWindows, {"C:\\BBS/FILES", "FILE.ZIP"}},
      {"C:\\BBS\\FILES/FILE.ZIP", kWindows, {"C:\\BBS\\FILES", "FILE.ZIP"}},
      {"C:\\FILE.ZIP", kWindows, {"C:\\", "FILE.ZIP"}},
      {"C:/FILE.ZIP", kWindows, {"C:/", "FILE.ZIP"}},
      {"\\\\server\\share\\FILE.ZIP", kWindows, {"\\\\server\\share", "FILE.ZIP"}},
      {"Z:\\tmp\\a b\\x", kWindows, {"Z:\\tmp\\a b", "x"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(SplitHostPath(c.path, c.rules), c.parts) << c.path;
}

TEST(HostPathTest, JoinsWithOneSeparatorAndUndoesTheSplit) {
  EXPECT_EQ(JoinHostPath("/srv", "x", HostPathRules::kPosix), "/srv/x");
  EXPECT_EQ(JoinHostPath("/", "x", HostPathRules::kPosix), "/x");
  // An empty directory adds no separator; "/x" would turn a relative name into one at the root.
  EXPECT_EQ(JoinHostPath("", "x", HostPathRules::kPosix), "x");
  // The backslash is part of the directory's name here, so a slash must still follow it.
  EXPECT_EQ(JoinHostPath("/srv\\", "x", HostPathRules::kPosix), "/srv\\/x");
  EXPECT_EQ(JoinHostPath("C:\\BBS", "x", HostPathRules::kWindows), "C:\\BBS\\x");
  EXPECT_EQ(JoinHostPath("C:\\", "x", HostPathRules::kWindows), "C:\\x");
  EXPECT_EQ(JoinHostPath("C:/BBS/", "x", HostPathRules::kWindows), "C:/BBS/x");
  // Each path has "\" before its last component. "C:\BBS\FILES/FILE.ZIP" would not come back the
  // same, because the split drops the "/" and the join puts in "\".
  for (const char* path : {"C:\\BBS\\FILES\\FILE.ZIP", "C:\\FILE.ZIP", "\\\\server\\share\\F"}) {
    const HostPathParts parts = SplitHostPath(path, HostPathRules::kWindows);
    EXPECT_EQ(JoinHostPath(parts.directory, parts.name, HostPathRules::kWindows), path);
  }
}

// What --drives shows for a mapping: the path by its text alone.
TEST(HostPathTest, LexicallyNormalDropsDotsDoubledSeparatorsAndNamesUndoneByDotDot) {
  constexpr HostPathRules kPosix = HostPathRules::kPosix;
  constexpr HostPathRules kWindows = HostPathRules::kWindows;
  const struct {
    const char* path;
    HostPathRules rules;
    // At a root or a share, ".." has nothing to undo and vanishes; in a relative path it stays, so
    // "a/../.." becomes "..". "C:x" is relative to its drive, hence "C:..\y".
    const char* normal;
  } cases[] = {
      {"/srv/bbs/c/tg/../../c", kPosix, "/srv/bbs/c"},
      {"/srv//bbs/./c/", kPosix, "/srv/bbs/c"},
      {"/srv/bbs", kPosix, "/srv/bbs"},
      {"/..", kPosix, "/"},
      {"/../srv/../../x", kPosix, "/x"},
      {"//", kPosix, "/"},
      {"a/../..", kPosix, ".."},
      {"../a/./b/..", kPosix, "../a"},
      {"a/..", kPosix, "."},
      {"./", kPosix, "."},
      {"", kPosix, ""},
      // On POSIX "\" is a character of names.
      {"/srv/a\\..\\b", kPosix, "/srv/a\\..\\b"},
      {"C:\\Boards\\tg\\..\\c\\", kWindows, "C:\\Boards\\c"},
      {"C:/Boards//./c", kWindows, "C:\\Boards\\c"},
      {"C:\\..\\..", kWindows, "C:\\"},
      {"c:", kWindows, "c:"},
      {"C:x\\..\\..\\y", kWindows, "C:..\\y"},
      {"\\\\server\\share\\bbs\\..\\..\\c", kWindows, "\\\\server\\share\\c"},
      {"//server/share/", kWindows, "\\\\server\\share"},
      {"\\BBS\\.\\c", kWindows, "\\BBS\\c"},
  };
  for (const auto& c : cases) EXPECT_EQ(LexicallyNormalHostPath(c.path, c.rules), c.normal) << c.path;
}

}  // namespace
}  // namespace zundral
