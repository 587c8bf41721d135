/*
 * Runs the check of the shell directory given on the command line against fake host files.
 * CheckShellArgument either yields the directory in the form the run goes on with, or writes its
 * reason to the report and returns a planned stop. A table covers the path forms and file
 * combinations, and separate tests cover an unmapped drive and text that is not plain ASCII.
 * TakeQuotePitfall is tested on its own: it edits the argument in place and returns the note to
 * show.
 */
#include "driver/shell_argument.h"

#include <gtest/gtest.h>

#include "tests/support/run_fixture.h"

namespace zundral {
namespace {

// Expected for an absent argument and for one of blanks only, so " \t" counts as nothing given and
// no directory is looked up.
constexpr const char* kUsage =
    "USAGE:   ZUNDRAL [Path to 4DOS files]\n\nEXAMPLE: ZUNDRAL C:\\4DOS\n\nTry 'zundral --help' for more.\n";

struct ShellArgumentCase {
  const char* label;
  std::optional<std::string> argument;
  std::vector<std::string> files;  // host files; a trailing "/" makes a directory
  bool accepted;
  // Compared only when the row is accepted; a refused row may hold any text here. An empty value
  // can be a valid result: "\" is accepted and gives "".
  std::string shell_directory;
  // The whole report, compared exactly, so an accepted row must leave it empty.
  std::string output;
};

TEST(ShellArgument, ArgumentAndShellFiles) {
  const std::vector<std::string> both = {"/c/4DOS/4DOS.COM", "/c/4DOS/4DOS.EXE"};
  // Exactly one trailing backslash is dropped: "C:\4DOS\\" keeps one, and "C:\" becomes "C:". A
  // shell needs both 4DOS.COM and a 4DOS*.EXE, matched in any letter case over the full name, so
  // 4DOSRT.EXE counts and 4DOS.EXE.BAK does not. A directory with a matching name counts too.
  const ShellArgumentCase cases[] = {
      {"no argument", std::nullopt, both, false, "", kUsage},
      {"blank argument", {" \t"}, both, false, "", kUsage},
      {"trailing backslash", {"C:\\4DOS\\"}, both, true, "C:\\4DOS", ""},
      {"two trailing backslashes", {"C:\\4DOS\\\\"}, both, true, "C:\\4DOS\\", ""},
      {"drive root", {"C:\\"}, {"/c/4DOS.COM", "/c/4DOS.EXE"}, true, "C:", ""},
      {"root of the current drive", {"\\"}, {"/c/4DOS.COM", "/c/4DOS.EXE"}, true, "", ""},
      {"the host root is no drive root",
       {"\\"},
       {"/4DOS.COM", "/4DOS.EXE"},
       false,
       "",
       "4DOS not present in path: \n\n"},
      {"a host path", {"/host/4DOS"}, {"/host/4DOS/4DOS.COM", "/host/4DOS/4DOS.EXE"}, true, "/host/4DOS", ""},
      {"relative to the BBS directory", {"4DOS"}, {"/c/BBS/4DOS/4DOS.COM", "/c/BBS/4DOS/4DOS.EXE"}, true, "4DOS", ""},
      {"blanks in a host path",
       {"/srv/odd dir/4DOS"},
       {"/srv/odd dir/4DOS/4DOS.COM", "/srv/odd dir/4DOS/4DOS.EXE"},
       true,
       "/srv/odd dir/4DOS",
       ""},
      {"a blank before a slash ends the shell's /L: switch",
       {"/srv/odd /sh"},
       {"/srv/odd /sh/4DOS.COM", "/srv/odd /sh/4DOS.EXE"},
       false,
       "",
       "4DOS cannot be given the shell directory /srv/odd /sh: a blank followed by \"/\" ends its /L: switch\n\n"},
      {"any letter case, any 4DOS*.EXE",
       {"c:\\4dos"},
       {"/c/4DOS/4dos.com", "/c/4DOS/4DOSRT.EXE"},
       true,
       "c:\\4dos",
       ""},
      {"only 4DOS.COM",
       {"C:\\4DOS"},
       {"/c/4DOS/4DOS.COM"},
       false,
       "C:\\4DOS",
       "4DOS not present in path: C:\\4DOS\n\n"},
      {"only a 4DOS*.EXE",
       {"C:\\4DOS"},
       {"/c/4DOS/4DOSX.EXE"},
       false,
       "C:\\4DOS",
       "4DOS not present in path: C:\\4DOS\n\n"},
      {"4DOS.EXE.BAK is no match",
       {"C:\\4DOS"},
       {"/c/4DOS/4DOS.COM", "/c/4DOS/4DOS.EXE.BAK"},
       false,
       "C:\\4DOS",
       "4DOS not present in path: C:\\4DOS\n\n"},
      {"a directory named 4DOS.COM", {"C:\\4DOS"}, {"/c/4DOS/4DOS.COM/", "/c/4DOS/4DOS.EXE"}, true, "C:\\4DOS", ""},
      {"quotes are kept", {"\"C:\\4DOS\""}, both, false, "\"C:\\4DOS\"", "4DOS not present in path: \"C:\\4DOS\"\n\n"},
  };
  for (const auto& c : cases) {
    // A new fixture for each row: files left from an earlier row could supply the half of the
    // shell that the "only" rows leave out.
    test::RunFixture f;
    for (const std::string& file : c.files) {
      if (file.back() == '/')
        f.fs.AddDirectory(file.substr(0, file.size() - 1));
      else
        f.fs.AddFile(file);
    }
    const Result<ShellLocation, RunStop> checked = CheckShellArgument(f.report, f.files, f.runner, c.argument);
    EXPECT_EQ(checked.ok(), c.accepted) << c.label;
    if (checked.ok()) {
      EXPECT_EQ(checked->dos_directory, c.shell_directory) << c.label;
    } else {
      EXPECT_EQ(checked.error().kind, RunStop::Kind::kPlanned) << c.label;
    }
    EXPECT_EQ(f.Output(), c.output) << c.label;
  }
}

TEST(ShellArgument, AnUnmappedDriveHasNoShellAndIsNamedOnce) {
  test::RunFixture f;
  EXPECT_FALSE(CheckShellArgument(f.report, f.files, f.runner, "D:\\4DOS").ok());
  EXPECT_EQ(f.Output(), "4DOS not present in path: D:\\4DOS\n\n");
  // The full list is compared, so a second warning about the same drive would fail here. The
  // warning stays out of the report, which has just the usual refusal.
  EXPECT_EQ(f.warnings,
            (std::vector<std::string>{"zundral: drive D: is not mapped; set ZUNDRAL_DRIVE_D to its directory "
                                      "or name the board's DOSBox configuration with --dosbox-conf"}));
}

}  // namespace
}  // namespace zundral

namespace zundral {
namespace {

// A directory the user typed is host text: "/srv/témp" as its UTF-8, a byte
// that is no UTF-8 escaped, never as code page 437 glyphs.
TEST(ShellArgument, ATypedDirectoryIsShownAsHostText) {
  // Byte 0x82 is é in code page 437, so decoding it that way would make the second row look like
  // the first. The expected text there is a literal backslash, x, 8 and 2.
  for (const auto& [typed, shown] : {std::pair<std::string, std::string>{"/srv/t\xC3\xA9mp", "/srv/t\xC3\xA9mp"},
                                     {"/srv/t\x82mp", "/srv/t\\x82mp"}}) {
    test::RunFixture f;
    const Result<ShellLocation, RunStop> checked = CheckShellArgument(f.report, f.files, f.runner, typed);
    // Must end the test on failure, since the error read below exists only for a refused argument.
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(f.Output(), "4DOS not present in path: " + shown + "\n\n") << typed;
    // The stop keeps the bytes as typed; escaping applies only to what the report shows.
    EXPECT_EQ(checked.error().host_text, typed);
  }
}

// cmd.exe's `"C:\ZUNDRAL\"` arrives as C:\ZUNDRAL": on Windows the quote is
// dropped with a note; elsewhere a quote may be part of a name.
TEST(ShellArgument, AQuoteAtTheEndIsTheBackslashQuotePitfallOnWindows) {
  std::optional<std::string> argument = "C:\\ZUNDRAL\"";
  EXPECT_EQ(TakeQuotePitfall(argument, HostPathRules::kWindows),
            "zundral: the shell directory C:\\ZUNDRAL\" ends in a quote, as \"C:\\ZUNDRAL\\\" reaches a program "
            "(\\\" is a quote within the argument): taken as C:\\ZUNDRAL");
  EXPECT_EQ(argument, "C:\\ZUNDRAL");
  std::optional<std::string> posix = "/srv/4dos\"";
  EXPECT_EQ(TakeQuotePitfall(posix, HostPathRules::kPosix), "");
  EXPECT_EQ(posix, "/srv/4dos\"");
  // Without a quote at the end, Windows rules give an empty note as well.
  std::optional<std::string> plain = "C:\\ZUNDRAL";
  EXPECT_EQ(TakeQuotePitfall(plain, HostPathRules::kWindows), "");
}

}  // namespace
}  // namespace zundral
