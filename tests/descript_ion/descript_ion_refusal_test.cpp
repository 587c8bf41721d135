/*
 * Checks the wording with which a descript.ion file is refused, and which reason wins when several
 * hold. The facts are filled in by hand, with no file behind them. DescriptIonRefusal turns them
 * into a reason, and RefusedText puts that kind of reason behind the path or paths concerned.
 */
#include "descript_ion/descript_ion_refusal.h"

#include <gtest/gtest.h>

#include <string>

namespace zundral {
namespace {

// Kind and link count keep their defaults, which the first row of the table shows to be a file
// with nothing against it.
FileFacts Regular(uint64_t size) {
  FileFacts facts;
  facts.size = size;
  return facts;
}

// The one decision of the stand-in and --check, case by case, in its order:
// a second file wins over everything else about the first.
TEST(DescriptIonRefusalTest, RefusesForTheFirstReasonThatHolds) {
  const std::string two_files = "both hold descriptions; merge them into one file (descript.ion) and delete the other";
  const std::string one_empty = "one of them is empty; delete the empty one";
  FileFacts link = Regular(10);
  link.kind = FileKind::kSymbolicLink;
  FileFacts linked = Regular(10);
  linked.links = 2;
  // A row names only the facts that matter to it; the others keep their defaults. An empty refusal
  // means that the file may be written, even if it is itself empty.
  const struct {
    const char* label;
    DescriptIonFacts facts;
    std::string refusal;
  } cases[] = {
      {"a file of its own", {.file = Regular(10)}, ""},
      {"an empty file of its own", {.file = Regular(0)}, ""},
      {"two files with descriptions", {.second_file = Regular(10), .file = Regular(10)}, two_files},
      {"the second file empty", {.second_file = Regular(0), .file = Regular(10)}, one_empty},
      {"the first file empty", {.second_file = Regular(10), .file = Regular(0)}, one_empty},
      {"both files empty", {.second_file = Regular(0), .file = Regular(0)}, one_empty},
      {"a second file beside a link", {.second_file = Regular(10), .file = link}, two_files},
      {"a symbolic link", {.file = link}, "a symbolic link, not a regular file"},
      {"not writable", {.file = Regular(10), .writable = false}, "not writable by this user"},
      {"hard links", {.file = linked}, "a file with other hard links, not a file of its own"},
      {"a read-only file system",
       {.file = Regular(10), .on_read_only_file_system = true},
       "on a read-only file system"},
      {"a read-only file system, before hard links",
       {.file = linked, .on_read_only_file_system = true},
       "on a read-only file system"},
      {"UTF-16",
       {.file = Regular(10), .text = DescriptIonText::kUtf16},
       "a UTF-16 file, which the shell does not write"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescriptIonRefusal(c.facts), c.refusal) << c.label;
}

// Two files are named in byte order, whichever was found first.
TEST(DescriptIonRefusalTest, TwoFilesAreNamedInByteOrder) {
  // Upper-case letters come before lower-case ones in byte order ('D' is 0x44, 'd' is 0x64), so
  // DESCRIPT.ION leads in both calls.
  EXPECT_EQ(RefusedText("/d/descript.ion", "/d/DESCRIPT.ION", "why"),
            "refused /d/DESCRIPT.ION and /d/descript.ion: why");
  EXPECT_EQ(RefusedText("/d/DESCRIPT.ION", "/d/descript.ion", "why"),
            "refused /d/DESCRIPT.ION and /d/descript.ion: why");
  // An empty second path means a single file, and the "and" goes away with it.
  EXPECT_EQ(RefusedText("/d/DESCRIPT.ION", "", "why"), "refused /d/DESCRIPT.ION: why");
}

}  // namespace
}  // namespace zundral
