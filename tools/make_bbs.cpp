// make_bbs: builds a BBS tree (STATUS.DAT, UPLOADS.DAT, listings, download
// directories) from a text table or, for benchmarks, of a given size.

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/bbs_table.h"
#include "tools/bbs_tree.h"
#include "tools/synthetic_bbs.h"

namespace {

namespace fs = std::filesystem;
using zundral::tools::BbsTree;

// Goes to standard output for --help and to standard error after a usage error. The number limits
// are also written in ParseCount and ParseArguments, so change them together.
constexpr std::string_view kUsage =
    "usage: make_bbs [--print-env] [--shell-program FILE] TABLE DIR\n"
    "       make_bbs --synthetic --areas N --files M [--present | --missing]\n"
    "                [--lower-on-disk] [--shell | --shell-program FILE] [--print-env] DIR\n"
    "\n"
    "Builds a BBS tree in DIR, which must be missing or empty.\n"
    "  TABLE                the tree as a text table (format: tools/bbs_table.h)\n"
    "  --synthetic          N areas of M entries each; drive C is DIR/c, STATUS.DAT\n"
    "                       in C:\\BBS, data files in C:\\BBS\\GFILES\\, downloads in\n"
    "                       C:\\FILES\\A00001\\ ...\n"
    "  --areas N            number of areas (0-99999)\n"
    "  --files M            entries per area (0-32767)\n"
    "  --present            every listed file exists on disk\n"
    "  --missing            no listed file exists (the default)\n"
    "  --lower-on-disk      present files are named in lower case on disk\n"
    "  --shell              synthetic: C:\\4DOS with empty 4DOS.COM and 4DOS.EXE\n"
    "  --shell-program FILE copy FILE as 4DOS.COM and 4DOS.EXE into the shell\n"
    "                       directory (synthetic: C:\\4DOS)\n"
    "  --print-env          print shell assignments for the tree: export\n"
    "                       ZUNDRAL_DRIVE_<L>='...' per drive, bbs_main='...' (host\n"
    "                       directory of the main directory), bbs_shell='...'\n";

// Filled by ParseArguments and only read by Run. The sizes and the shell flag apply to --synthetic
// alone, while shell_program and print_env work in both modes.
struct Options {
  bool synthetic = false;
  zundral::tools::SyntheticOptions sizes;
  bool shell = false;
  std::optional<fs::path> shell_program;
  bool print_env = false;
  // Table and directory, or the directory alone with --synthetic; the target directory is last in
  // both cases.
  std::vector<std::string> operands;
};

// Returns exit status 2, which tells a wrong command line apart from a failed build (1).
int UsageError(const std::string& message) {
  std::cerr << "make_bbs: " << message << "\n\n" << kUsage;
  return 2;
}

// Accepts a number only if it uses up the whole text, so "12x" and "" fail. A number too large for
// long comes back from strtol as the largest long and fails the upper limit. On failure value is
// left untouched.
bool ParseCount(const char* text, int& value) {
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || number < 0 || number > 99999) return false;
  value = static_cast<int>(number);
  return true;
}

// Returns an error message, or an empty string when the arguments are good.
std::string ParseArguments(int argc, char** argv, Options& options) {
  bool areas_given = false;
  bool files_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Has to be tested before each argv[++i], which would otherwise step past the last argument.
    const bool has_value = i + 1 < argc;
    if (arg == "--synthetic") {
      options.synthetic = true;
    } else if (arg == "--areas" || arg == "--files") {
      int& target = arg == "--areas" ? options.sizes.areas : options.sizes.files;
      // The next argument is taken as the value whatever it looks like, so "--areas -5" reports a
      // missing number and not an unknown option.
      if (!has_value || !ParseCount(argv[++i], target)) return std::string(arg) + " needs a number";
      (arg == "--areas" ? areas_given : files_given) = true;
    } else if (arg == "--present") {
      options.sizes.present = true;
    } else if (arg == "--missing") {
      // When both --present and --missing are given, the later one wins.
      options.sizes.present = false;
    } else if (arg == "--lower-on-disk") {
      options.sizes.lower_on_disk = true;
    } else if (arg == "--shell") {
      options.shell = true;
    } else if (arg == "--shell-program") {
      if (!has_value) return "--shell-program needs a file";
      // Made absolute here, so the path no longer depends on the current directory when the file
      // is copied.
      options.shell_program = fs::absolute(argv[++i]);
    } else if (arg == "--print-env") {
      options.print_env = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not get here; it counts as an operand.
      return "unknown option " + std::string(arg);
    } else {
      options.operands.emplace_back(arg);
    }
  }
  // These checks wait until the loop is done, so the options may come in any order.
  if (options.synthetic) {
    if (!areas_given || !files_given) return "--synthetic needs --areas and --files";
    // ParseCount serves both options with the limit 99999, so the tighter limit for files is
    // applied here.
    if (options.sizes.files > 32767) return "--files takes at most 32767 (BLOCKS is 16-bit)";
    if (options.operands.size() != 1) return "--synthetic takes one directory";
  } else {
    if (options.operands.size() != 2) return "expected a table and a directory";
    // --missing is not caught, since it only restores the default.
    if (areas_given || files_given || options.shell || options.sizes.present || options.sizes.lower_on_disk) {
      return "--areas, --files, --present, --lower-on-disk and --shell go with --synthetic";
    }
  }
  return {};
}

// Binary mode hands the bytes to the parser without line-end translation.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Single quotes cannot be escaped inside single quotes, so each one closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Checks the target, builds the tree description by one of two routes, then lays it out and
// reports. Failures leave as exceptions, which main turns into status 1.
int Run(const Options& options) {
  const fs::path target = fs::absolute(options.operands.back()).lexically_normal();
  // A missing target is fine, because LayOutTree creates the drive directories. Refusing a filled
  // one keeps existing files from being overwritten or mixed with the new tree.
  if (fs::exists(target) && !(fs::is_directory(target) && fs::is_empty(target))) {
    throw std::runtime_error(target.string() + " exists and is not an empty directory");
  }

  BbsTree tree;
  if (options.synthetic) {
    tree = zundral::tools::SyntheticTree(options.sizes, target);
    // --shell-program alone is enough to ask for a shell directory here. The program stays unset
    // until the common assignment below.
    if (options.shell || options.shell_program) tree.shell = zundral::tools::ShellFiles{"C:\\4DOS", std::nullopt};
  } else {
    const fs::path table = options.operands.front();
    try {
      tree = zundral::tools::ParseBbsTable(ReadFile(table), target);
    } catch (const std::runtime_error& error) {
      // Puts the table's path before the parser's "line N: ..." message.
      throw std::runtime_error(table.string() + ": " + error.what());
    }
    // With a table, the shell directory comes from the table alone, so there would be nowhere to
    // copy the program.
    if (options.shell_program && !tree.shell) throw std::runtime_error("the table has no shell directory");
  }
  // Covers both routes; without --shell-program this leaves program empty, and LayOutTree writes
  // empty files.
  if (tree.shell) tree.shell->program = options.shell_program;

  const zundral::tools::TreeLocations where = zundral::tools::LayOutTree(tree);
  // Printed only after the layout has succeeded, so a failed run gives the calling shell no
  // assignments to evaluate.
  if (options.print_env) {
    for (const auto& [letter, host_dir] : tree.drives) {
      // Quoting keeps blanks and special characters in a host path from being interpreted when the
      // output is evaluated.
      std::cout << "export ZUNDRAL_DRIVE_" << letter << '=' << ShellQuoted(fs::absolute(host_dir).string()) << '\n';
    }
    std::cout << "bbs_main=" << ShellQuoted(where.main_dir.string()) << '\n';
    if (where.shell_dir) std::cout << "bbs_shell=" << ShellQuoted(where.shell_dir->string()) << '\n';
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is recognised only as the sole argument; next to others, ParseArguments reports it as an
  // unknown option.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  Options options;
  if (const std::string error = ParseArguments(argc, argv, options); !error.empty()) return UsageError(error);
  try {
    return Run(options);
  } catch (const std::exception& error) {
    std::cerr << "make_bbs: " << error.what() << '\n';
    return 1;
  }
}
