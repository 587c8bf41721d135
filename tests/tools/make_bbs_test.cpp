/*
 * Runs the BBS building tool as a separate process and inspects the files it leaves behind. The
 * tests cover the sample table, synthetic trees of a requested size, and refused command lines.
 * Record fields are read back at literal offsets, independently of the code that wrote them. The
 * paths of the tool and of the sample table come in as macros, and each test works below its own
 * temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tool_test_support.h"

namespace zundral::tools {
namespace {

namespace fs = std::filesystem;
using test::CountedAt;
using test::Int16At;
using test::ReadFile;
using test::RunProgram;
using test::TempDirectory;

// Record sizes in bytes of UPLOADS.DAT and of the .DIR listings.
constexpr std::size_t kArea = 237;
constexpr std::size_t kEntry = 146;

// The sample BBS of the demo: 3 areas, two sharing the listing UTILS, one
// with an empty listing; a dozen entries of which one is missing.
TEST(MakeBbsTest, BuildsTheSampleBbs) {
  TempDirectory dir;
  // Not created here: the tool has to make the target directory itself.
  const fs::path target = dir.path() / "demo";
  const test::ChildResult result = RunProgram(ZUNDRAL_MAKE_BBS, {"--print-env", ZUNDRAL_SAMPLE_BBS, target.string()});
  ASSERT_EQ(result.exit_code, 0);
  const fs::path c = target / "c";
  // The whole output is compared, since these lines are meant for a shell to evaluate; the single
  // quotes keep paths with blanks in one piece.
  EXPECT_EQ(result.out, "export ZUNDRAL_DRIVE_C='" + c.string() + "'\nbbs_main='" + (c / "BBS").string() + "'\n");

  const std::string status = ReadFile(c / "BBS" / "STATUS.DAT");
  ASSERT_EQ(status.size(), 5666u);
  EXPECT_EQ(CountedAt(status, 0), "C:\\BBS\\GFILES\\");

  const fs::path gfiles = c / "BBS" / "GFILES";
  const std::string uploads = ReadFile(gfiles / "UPLOADS.DAT");
  ASSERT_EQ(uploads.size(), 3 * kArea);
  // The second path has no final backslash and must be stored that way, so the tool may not
  // normalise it.
  const std::string dlpaths[] = {"C:\\FILES\\UTILS\\", "C:\\FILES\\CDROM", "C:\\FILES\\NEWUP\\"};
  const std::string listings[] = {"UTILS", "UTILS", "NEWUP"};
  for (std::size_t area = 0; area < 3; ++area) {
    EXPECT_EQ(CountedAt(uploads, area * kArea + 41), listings[area]);
    EXPECT_EQ(CountedAt(uploads, area * kArea + 54), dlpaths[area]);
  }

  const std::string empty = ReadFile(gfiles / "NEWUP.DIR");
  // An empty listing is still one record long: the header with a count of 0.
  ASSERT_EQ(empty.size(), kEntry);
  EXPECT_EQ(Int16At(empty, 79), 0);

  const std::string listing = ReadFile(gfiles / "UTILS.DIR");
  // Makes sure the header is there before the count is read from it.
  ASSERT_GE(listing.size(), kEntry);
  const int count = Int16At(listing, 79);
  ASSERT_GE(count, 10);
  ASSERT_LE(count, 14);
  ASSERT_EQ(listing.size(), (static_cast<std::size_t>(count) + 1) * kEntry);

  int missing = 0;
  bool blank_in_name = false, quotes = false, sixty = false, e_acute = false, light_shade = false;
  // Starts at 1 because record 0 is the header; entry k lies at k * kEntry.
  for (int k = 1; k <= count; ++k) {
    const std::string name = CountedAt(listing, k * kEntry);
    const std::string description = CountedAt(listing, k * kEntry + 13);
    std::string disk_name;
    for (char ch : name) {
      // Listed names may hold blanks that the file on disk does not: "A    .ZIP" is looked up as
      // "A.ZIP".
      if (ch != ' ') disk_name += ch;
    }
    blank_in_name = blank_in_name || disk_name != name;
    quotes = quotes || description.find('"') != std::string::npos;
    // 60 characters is the full capacity of the description field.
    sixty = sixty || description.size() == 60;
    e_acute = e_acute || description.find('\x82') != std::string::npos;
    light_shade = light_shade || description.find('\xB0') != std::string::npos;
    const bool in_utils = fs::is_regular_file(c / "FILES" / "UTILS" / disk_name);
    const bool in_cdrom = fs::is_regular_file(c / "FILES" / "CDROM" / disk_name);
    // Both areas share this listing, so a file has to be in both directories or in neither. That
    // is why counting the gaps in one of them is enough.
    EXPECT_EQ(in_utils, in_cdrom) << name;
    if (!in_utils) ++missing;
  }
  EXPECT_EQ(missing, 1);
  EXPECT_TRUE(blank_in_name);
  EXPECT_TRUE(quotes);
  EXPECT_TRUE(sixty);
  EXPECT_TRUE(e_acute);
  EXPECT_TRUE(light_shade);
  // An area with no files still gets its download directory.
  EXPECT_TRUE(fs::is_directory(c / "FILES" / "NEWUP"));
  EXPECT_TRUE(fs::is_empty(c / "FILES" / "NEWUP"));
}

TEST(MakeBbsTest, SyntheticTreesOfAGivenSize) {
  TempDirectory dir;
  const fs::path lower = dir.path() / "lower";
  ASSERT_EQ(RunProgram(ZUNDRAL_MAKE_BBS, {"--synthetic", "--areas", "3", "--files", "4", "--present", "--lower-on-disk",
                                          "--shell", lower.string()})
                .exit_code,
            0);
  const fs::path gfiles = lower / "c" / "BBS" / "GFILES";
  EXPECT_EQ(CountedAt(ReadFile(lower / "c" / "BBS" / "STATUS.DAT"), 0), "C:\\BBS\\GFILES\\");
  const std::string uploads = ReadFile(gfiles / "UPLOADS.DAT");
  ASSERT_EQ(uploads.size(), 3 * kArea);
  for (std::size_t area = 0; area < 3; ++area) {
    const std::string listing_name = CountedAt(uploads, area * kArea + 41);
    const std::string listing = ReadFile(gfiles / (listing_name + ".DIR"));
    // The header and four entries.
    ASSERT_EQ(listing.size(), 5 * kEntry) << listing_name;
    EXPECT_EQ(Int16At(listing, 79), 4);
    const fs::path download = lower / "c" / "FILES" / listing_name;
    EXPECT_EQ(CountedAt(uploads, area * kArea + 54), "C:\\FILES\\" + listing_name + "\\");
    for (int k = 1; k <= 4; ++k) {
      const std::string name = CountedAt(listing, k * kEntry);
      std::string lower_name = name;
      // The cast to unsigned char is needed because std::tolower is undefined for negative values,
      // which a plain char above 0x7F can have.
      for (char& ch : lower_name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      // The name must contain an upper-case letter, or the next two checks would ask for the same
      // file to be both present and absent.
      EXPECT_NE(name, lower_name);
      EXPECT_TRUE(fs::is_regular_file(download / lower_name)) << lower_name;
      EXPECT_FALSE(fs::exists(download / name)) << name;
      EXPECT_GT(CountedAt(listing, k * kEntry + 13).size(), 40u);
    }
  }
  EXPECT_TRUE(fs::is_regular_file(lower / "c" / "4DOS" / "4DOS.COM"));
  EXPECT_TRUE(fs::is_regular_file(lower / "c" / "4DOS" / "4DOS.EXE"));

  const fs::path missing = dir.path() / "missing";
  // 32767 is the largest count the signed 16-bit header field holds. Without --present no files
  // are created, so the run stays cheap and the download directory ends up empty.
  ASSERT_EQ(
      RunProgram(ZUNDRAL_MAKE_BBS, {"--synthetic", "--areas", "1", "--files", "32767", missing.string()}).exit_code, 0);
  const std::string big = ReadFile(missing / "c" / "BBS" / "GFILES" / "A00001.DIR");
  // The header plus 32767 entries, 32768 * 146 = 4784128 bytes.
  ASSERT_EQ(big.size(), 32768 * kEntry);
  EXPECT_EQ(Int16At(big, 79), 32767);
  EXPECT_TRUE(fs::is_empty(missing / "c" / "FILES" / "A00001"));
}

TEST(MakeBbsTest, RefusesBadArgumentsAndNonEmptyTargets) {
  TempDirectory dir;
  const std::string target = (dir.path() / "t").string();
  // Exit code 2 stands for a bad command line: a count above 32767, a missing --areas, an unknown
  // option. Exit code 1 stands for a failure with valid arguments, such as a table that does not
  // exist.
  EXPECT_EQ(RunProgram(ZUNDRAL_MAKE_BBS, {"--synthetic", "--areas", "1", "--files", "32768", target}).exit_code, 2);
  EXPECT_EQ(RunProgram(ZUNDRAL_MAKE_BBS, {"--synthetic", "--files", "1", target}).exit_code, 2);
  EXPECT_EQ(RunProgram(ZUNDRAL_MAKE_BBS, {"--bogus", ZUNDRAL_SAMPLE_BBS, target}).exit_code, 2);
  EXPECT_EQ(RunProgram(ZUNDRAL_MAKE_BBS, {(dir.path() / "no-such-table").string(), target}).exit_code, 1);
  // None of the refused runs may leave a target behind. This has to be checked before the next
  // run, which succeeds and creates it.
  EXPECT_FALSE(fs::exists(target));
  ASSERT_EQ(RunProgram(ZUNDRAL_MAKE_BBS, {ZUNDRAL_SAMPLE_BBS, target}).exit_code, 0);
  EXPECT_EQ(RunProgram(ZUNDRAL_MAKE_BBS, {ZUNDRAL_SAMPLE_BBS, target}).exit_code, 1);  // not empty now
}

}  // namespace
}  // namespace zundral::tools
