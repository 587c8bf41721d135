#include "driver/option_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zundral {
namespace {

// The help's options part as it is made from the table: names and values
// at column 3, what they do at column 23, long texts on lines of their own;
// names that reach column 23 stand on a line of their own.
TEST(OptionTable, HelpLinesKeepTheirColumns) {
  const std::vector<std::string> expected = {
      "  --check             start no shell and write nothing: say for each present",
      "                      file whether DESCRIPT.ION is up to date, would change",
      "                      or would have its description added",
      "  --changed-only      start the shell only for a description that would",
      "                      change or be added to DESCRIPT.ION (as --check judges",
      "                      it); the files end as after a full run",
      "  --keep-existing     as --changed-only, and a file that DESCRIPT.ION holds",
      "                      a line of keeps it, whatever it says",
      "  --convert-to-cp437  convert a DESCRIPT.ION in UTF-8 with a byte-order mark",
      "                      or in UTF-16 to code page 437, unless it holds a",
      "                      character that code page 437 lacks",
      "  --respell-names     write a line that spells its file's name otherwise",
      "                      than the disk again under the name as on disk",
      "  --missing-only      show only missing files, unreadable listings and",
      "                      descriptions not recorded, and the summary; the",
      "                      descriptions are still recorded: --check --missing-only",
      "                      is the list of problems that changes nothing",
      "  --since-last-run    as --changed-only, and show only what changed since the",
      "                      last run with --since-last-run: nothing at all when",
      "                      nothing did; the run's result is kept in a state file",
      "  --state FILE        the state file of --since-last-run (by default one per",
      "                      board in the user's state directory)",
      "  --exclude-area AREA",
      "                      leave out the area of this name or number (1 is the",
      "                      first); may be given again",
      "  --exclude-drive X   leave out the areas and files on DOS drive X:; may be",
      "                      given again",
      "  --remove-stale      remove the DESCRIPT.ION lines of files gone from their",
      "                      folder (--check lists them)",
      "  --fail-on-missing   end with exit code 2 when files are missing (with",
      "                      --since-last-run: when files are newly missing)",
      "  --json              JSON lines on standard output instead of the report",
      "  --dosbox-conf FILE  map the drives that no ZUNDRAL_DRIVE_<X> maps as the",
      "                      mounts in the [autoexec] section of this DOSBox",
      "                      configuration",
      "  --dosbox-dir DIR    the directory DOSBox runs in: relative mount",
      "                      directories start there",
      "  --drives            show the drive mapping in effect and exit; in a BBS's",
      "                      main directory, first the drives the board uses",
      "  --no-clear          write the report below what is on the screen",
      "  --full-descriptions",
      "                      show and record the listing's whole description (up to",
      "                      60 characters) instead of its first 40",
      "  -C, --directory DIR",
      "                      run as if started in DIR (the BBS's main directory);",
      "                      relative paths on the command line are taken from",
      "                      where zundral is started",
      "  -q, --quiet         show no progress line on standard error",
      "  -h, --help, /?, -?  show this help and exit",
      "  --version           show the version and exit",
      "  --                  end of the options; the shell directory follows",
  };
  EXPECT_EQ(OptionHelpLines(), expected);
}

TEST(OptionTable, NearestNameOfAnUnknownOption) {
  const struct {
    const char* unknown;
    std::optional<std::string_view> nearest;
  } cases[] = {
      {"--chek", "--check"},            // a letter left out
      {"--jsno", "--json"},             // two letters swapped
      {"-check", "--check"},            // one dash short
      {"--Drives", "--drives"},         // letter case
      {"--missing", "--missing-only"},  // the start of a name
      {"--dosbox", "--dosbox-conf"},    // the start of two: the first
      {"--no-clear", "--no-clear"},     // a flag given a value is named as it is
      {"--bogus", std::nullopt},        // nothing close
      {"-", std::nullopt},              // not near "-h", "/?" or "--"
      {"-x", std::nullopt},
      {"--d", std::nullopt},  // too short a start
  };
  for (const auto& c : cases) EXPECT_EQ(NearestOptionName(c.unknown), c.nearest) << c.unknown;
}

// The bash completion is written by hand: it must offer every option of
// the table ("/?" and "-?" are no words to complete). Its list is the words between
// the quotes of _zundral_options.
TEST(OptionTable, TheBashCompletionOffersEveryOption) {
  std::ifstream file(ZUNDRAL_BASH_COMPLETION);
  ASSERT_TRUE(file) << ZUNDRAL_BASH_COMPLETION;
  std::ostringstream text;
  text << file.rdbuf();
  const std::string script = text.str();
  const std::string start = "_zundral_options='";
  const size_t from = script.find(start);
  ASSERT_NE(from, std::string::npos);
  const size_t to = script.find('\'', from + start.size());
  ASSERT_NE(to, std::string::npos);
  std::istringstream list(script.substr(from + start.size(), to - from - start.size()));
  std::set<std::string> offered;
  for (std::string word; list >> word;) offered.insert(word);
  for (const Option& option : OptionTable())
    for (std::string_view name : option.names)
      if (!name.empty() && name != "/?" && name != "-?") {
        EXPECT_TRUE(offered.contains(std::string(name))) << name;
      }
}

// The manual page is written by hand, one source for the pages of both
// hosts: each host's OPTIONS section must have an entry for every option
// of the table, its names in the entry's tag (the line after ".TP").
// A line marked "@posix@" or "@windows@" belongs to that host's page only.
TEST(OptionTable, TheManualPageHasAnEntryForEveryOption) {
  std::ifstream file(ZUNDRAL_MANUAL_PAGE);
  ASSERT_TRUE(file) << ZUNDRAL_MANUAL_PAGE;
  std::vector<std::string> source;
  for (std::string line; std::getline(file, line);) source.push_back(line);

  // The words of a tag line as the page shows them: no macro, no font
  // changes, quotes or commas; "\-" a dash and "\e" a backslash.
  const auto tag_words = [](const std::string& line) {
    const size_t macro_end = line.starts_with(".") ? std::min(line.find(' '), line.size()) : 0;
    std::string shown;
    for (size_t i = macro_end; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        const char escaped = line[++i];
        if (escaped == '-') shown += '-';
        if (escaped == 'e') shown += '\\';
        if (escaped == 'f') ++i;  // \fB, \fI, \fR, \fP
      } else {
        shown += line[i] == '"' || line[i] == ',' ? ' ' : line[i];
      }
    }
    std::istringstream split(shown);
    std::set<std::string> words;
    for (std::string word; split >> word;) words.insert(word);
    return words;
  };

  for (const std::string host : {"posix", "windows"}) {
    const std::string own = "@" + host + "@";
    std::set<std::string> tagged;
    bool in_options = false;
    bool tag_next = false;
    for (std::string line : source) {
      if (line.starts_with(own)) {
        line.erase(0, own.size());
      } else if (line.starts_with("@")) {
        continue;  // the other host's
      }
      if (line.starts_with(".SH")) in_options = line == ".SH OPTIONS";
      if (!in_options) continue;
      if (tag_next) tagged.merge(tag_words(line));
      tag_next = line == ".TP";
    }
    for (const Option& option : OptionTable())
      for (std::string_view name : option.names)
        if (!name.empty()) {
          EXPECT_TRUE(tagged.contains(std::string(name))) << name << " has no entry in the " << host << " manual page";
        }
  }
}

}  // namespace
}  // namespace zundral
