/*
 * Holds the command line's options in one constant table and answers questions about it. A caller
 * looks a typed name up with FindOption and, for a flag or a value option, calls the entry's
 * setter, which stores the choice in GivenOptions. When the lookup gives null, NearestOptionName
 * finds a name to suggest, by edit distance first and by prefix second. OptionHelpLines lays out
 * the same entries as text, so a new entry reaches lookup, suggestions and help at once.
 */
#include "driver/option_table.h"

#include <algorithm>
#include <numeric>

namespace zundral {
namespace {

using Kind = Option::Kind;

// The order matters twice: the help prints it, and NearestOptionName settles ties by it. Setters
// only store: what an option implies, such as --since-last-run working as --changed-only, is
// worked out in RunPhases. Given twice, an option with a single value keeps the last one, while
// the --exclude options collect theirs. The kHelp and kEndOfOptions entries have a null setter, so
// look at the kind before calling it.
const Option kOptions[] = {
    {Kind::kFlag,
     {"--check"},
     {},
     "start no shell and write nothing: say for each present\n"
     "file whether DESCRIPT.ION is up to date, would change\n"
     "or would have its description added",
     [](GivenOptions& given, std::string) { given.options.check = true; }},
    {Kind::kFlag,
     {"--changed-only"},
     {},
     "start the shell only for a description that would\n"
     "change or be added to DESCRIPT.ION (as --check judges\n"
     "it); the files end as after a full run",
     [](GivenOptions& given, std::string) { given.options.changed_only = true; }},
    {Kind::kFlag,
     {"--keep-existing"},
     {},
     "as --changed-only, and a file that DESCRIPT.ION holds\n"
     "a line of keeps it, whatever it says",
     [](GivenOptions& given, std::string) { given.options.keep_existing = true; }},
    {Kind::kFlag,
     {"--convert-to-cp437"},
     {},
     "convert a DESCRIPT.ION in UTF-8 with a byte-order mark\n"
     "or in UTF-16 to code page 437, unless it holds a\n"
     "character that code page 437 lacks",
     [](GivenOptions& given, std::string) { given.options.convert_to_cp437 = true; }},
    {Kind::kFlag,
     {"--respell-names"},
     {},
     "write a line that spells its file's name otherwise\n"
     "than the disk again under the name as on disk",
     [](GivenOptions& given, std::string) { given.options.respell_names = true; }},
    {Kind::kFlag,
     {"--missing-only"},
     {},
     "show only missing files, unreadable listings and\n"
     "descriptions not recorded, and the summary; the\n"
     "descriptions are still recorded: --check --missing-only\n"
     "is the list of problems that changes nothing",
     [](GivenOptions& given, std::string) { given.options.missing_only = true; }},
    {Kind::kFlag,
     {"--since-last-run"},
     {},
     "as --changed-only, and show only what changed since the\n"
     "last run with --since-last-run: nothing at all when\n"
     "nothing did; the run's result is kept in a state file",
     [](GivenOptions& given, std::string) { given.options.since_last_run = true; }},
    {Kind::kValue,
     {"--state"},
     "FILE",
     "the state file of --since-last-run (by default one per\n"
     "board in the user's state directory)",
     [](GivenOptions& given, std::string value) { given.options.state_file = std::move(value); },
     "needs a file"},
    {Kind::kValue,
     {"--exclude-area"},
     "AREA",
     "leave out the area of this name or number (1 is the\n"
     "first); may be given again",
     [](GivenOptions& given, std::string value) { given.options.exclude_areas.push_back(std::move(value)); },
     "needs an area's name or number"},
    {Kind::kValue,
     {"--exclude-drive"},
     "X",
     "leave out the areas and files on DOS drive X:; may be\n"
     "given again",
     [](GivenOptions& given, std::string value) { given.options.exclude_drives.push_back(std::move(value)); },
     "needs a drive letter"},
    {Kind::kFlag,
     {"--remove-stale"},
     {},
     "remove the DESCRIPT.ION lines of files gone from their\n"
     "folder (--check lists them)",
     [](GivenOptions& given, std::string) { given.options.remove_stale = true; }},
    {Kind::kFlag,
     {"--fail-on-missing"},
     {},
     "end with exit code 2 when files are missing (with\n"
     "--since-last-run: when files are newly missing)",
     [](GivenOptions& given, std::string) { given.options.fail_on_missing = true; }},
    {Kind::kFlag,
     {"--json"},
     {},
     "JSON lines on standard output instead of the report",
     [](GivenOptions& given, std::string) { given.options.report_format = ReportFormat::kJsonLines; }},
    {Kind::kValue,
     {"--dosbox-conf"},
     "FILE",
     "map the drives that no ZUNDRAL_DRIVE_<X> maps as the\n"
     "mounts in the [autoexec] section of this DOSBox\n"
     "configuration",
     [](GivenOptions& given, std::string value) { given.options.dosbox_conf = std::move(value); },
     "needs a DOSBox configuration file"},
    {Kind::kValue,
     {"--dosbox-dir"},
     "DIR",
     "the directory DOSBox runs in: relative mount\n"
     "directories start there",
     [](GivenOptions& given, std::string value) { given.options.dosbox_dir = std::move(value); },
     "needs a directory"},
    {Kind::kFlag,
     {"--drives"},
     {},
     "show the drive mapping in effect and exit; in a BBS's\n"
     "main directory, first the drives the board uses",
     [](GivenOptions& given, std::string) { given.list_drives = true; }},
    {Kind::kFlag,
     {"--no-clear"},
     {},
     "write the report below what is on the screen",
     [](GivenOptions& given, std::string) { given.options.keep_screen = true; }},
    {Kind::kFlag,
     {"--full-descriptions"},
     {},
     "show and record the listing's whole description (up to\n"
     "60 characters) instead of its first 40",
     [](GivenOptions& given, std::string) { given.options.full_descriptions = true; }},
    {Kind::kValue,
     {"-C", "--directory"},
     "DIR",
     "run as if started in DIR (the BBS's main directory);\n"
     "relative paths on the command line are taken from\n"
     "where zundral is started",
     [](GivenOptions& given, std::string value) { given.options.directory = std::move(value); },
     "needs a directory"},
    {Kind::kFlag,
     {"-q", "--quiet"},
     {},
     "show no progress line on standard error",
     [](GivenOptions& given, std::string) { given.options.quiet = true; }},
    {Kind::kHelp, {"-h", "--help", "/?", "-?"}, {}, "show this help and exit"},
    {Kind::kFlag,
     {"--version"},
     {},
     "show the version and exit",
     [](GivenOptions& given, std::string) { given.version = true; }},
    {Kind::kEndOfOptions, {"--"}, {}, "end of the options; the shell directory follows"},
};

// Where the help's text of an option begins: its names take the columns
// before.
constexpr size_t kHelpColumn = 22;

// The number of single-character insertions, deletions and substitutions
// that turn `a` into `b`.
size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the edit-distance table is enough: after round i, row[j] is the distance from the
  // first i characters of `a` to the first j of `b`. For "ab" and "b" the row goes from 0 1 to 1 1
  // to 2 1, so the answer is 1.
  std::vector<size_t> row(b.size() + 1);
  // Row zero: making j characters out of nothing takes j insertions.
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    // Keeps the previous round's value for j - 1, which the row itself loses as it is overwritten
    // from left to right.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // The three choices are dropping a[i - 1], inserting b[j - 1], and replacing one by the
      // other, which costs nothing when they are equal.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// Unused slots of `names` are empty strings, so without the first test an empty name would match
// nearly every option.
bool Option::Named(std::string_view name) const {
  return !name.empty() && std::find(names.begin(), names.end(), name) != names.end();
}

std::span<const Option> OptionTable() { return kOptions; }

const Option* FindOption(std::string_view name) {
  // The match is exact and minds upper and lower case, so a value joined on with "=" has to be cut
  // off before the call.
  const auto found =
      std::find_if(std::begin(kOptions), std::end(kOptions), [&](const Option& option) { return option.Named(name); });
  return found == std::end(kOptions) ? nullptr : found;
}

std::optional<std::string_view> NearestOptionName(std::string_view name) {
  // Two edits also cover a pair of swapped letters: "--chekc" is two substitutions away from
  // "--check".
  constexpr size_t kMostEdits = 2;
  constexpr size_t kShortestPrefix = 4;  // "--" and two letters
  std::optional<std::string_view> nearest;
  // Starts one above the limit, so the comparison below lets in distances 0 to 2 only; being
  // strict, it keeps the earlier option on a tie.
  size_t nearest_edits = kMostEdits + 1;
  std::optional<std::string_view> begun;
  for (const Option& option : kOptions) {
    for (std::string_view known : option.names) {
      // Only the long names: "-h", "/?" and "--" are a letter or two from
      // almost anything.
      if (known.size() <= 2 || !known.starts_with("--")) continue;
      if (const size_t edits = EditDistance(name, known); edits < nearest_edits) {
        nearest = known;
        nearest_edits = edits;
      }
      // Catches shortened names that are too many edits away: "--full" suggests
      // --full-descriptions. The first match in the table stays, so "--ex" gives --exclude-area
      // and not --exclude-drive.
      if (!begun && name.size() >= kShortestPrefix && known.starts_with(name)) begun = known;
    }
  }
  // A name within two edits wins even when a prefix match was found earlier in the table.
  return nearest ? nearest : begun;
}

std::vector<std::string> OptionHelpLines() {
  std::vector<std::string> lines;
  for (const Option& option : kOptions) {
    std::string label;
    for (std::string_view name : option.names) {
      if (name.empty()) continue;
      if (!label.empty()) label += ", ";
      label += name;
    }
    // The value's name counts towards the label's width, which decides below whether the text fits
    // beside it.
    if (!option.value_name.empty()) label.append(" ").append(option.value_name);
    std::string line(2, ' ');
    line += label;
    // A label that reaches the help's column stands on a line of its own.
    if (line.size() + 2 > kHelpColumn) {
      // "--exclude-area AREA" has 19 characters and comes here, as 2 + 19 + 2 is over 22.
      // "--convert-to-cp437" has 18, gives exactly 22 and keeps its text beside it.
      lines.push_back(line);
      line.clear();
    }
    // Only ever pads: the line is now empty or at most 20 characters long, so at least two spaces
    // part label and text.
    line.resize(kHelpColumn, ' ');
    std::string_view help = option.help;
    // Each round writes the text up to one '\n' and then drops it with its newline. The label
    // stands before the first piece only; later pieces get blanks of the same width.
    for (size_t end; (end = help.find('\n')) != std::string_view::npos; help.remove_prefix(end + 1)) {
      lines.push_back(line + std::string(help.substr(0, end)));
      line = std::string(kHelpColumn, ' ');
    }
    // The last piece has no '\n' after it, so the loop leaves it over; a one-line help text is
    // written here alone. A help text ending in '\n' would add a line of blanks.
    lines.push_back(line + std::string(help));
  }
  return lines;
}

}  // namespace zundral
