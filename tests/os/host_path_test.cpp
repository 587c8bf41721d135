#include "os/host_path.h"

#include <gtest/gtest.h>

namespace zundral {
namespace {

struct SplitCase {
  const char* path;
  HostPathRules rules;
  HostPathParts parts;
};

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
  EXPECT_EQ(JoinHostPath("", "x", HostPathRules::kPosix), "x");
  EXPECT_EQ(JoinHostPath("/srv\\", "x", HostPathRules::kPosix), "/srv\\/x");
  EXPECT_EQ(JoinHostPath("C:\\BBS", "x", HostPathRules::kWindows), "C:\\BBS\\x");
  EXPECT_EQ(JoinHostPath("C:\\", "x", HostPathRules::kWindows), "C:\\x");
  EXPECT_EQ(JoinHostPath("C:/BBS/", "x", HostPathRules::kWindows), "C:/BBS/x");
  for (const char* path : {"C:\\BBS\\FILES\\FILE.ZIP", "C:\\FILE.ZIP", "\\\\server\\share\\F"}) {
    const HostPathParts parts = SplitHostPath(path, HostPathRules::kWindows);
    EXPECT_EQ(JoinHostPath(parts.directory, parts.name, HostPathRules::kWindows), path);
  }
}

}  // namespace
}  // namespace zundral
