// The whole run of the main program over a BBS tree made from the input
// (see run_input.h), on the in-memory platform fakes with a recording
// program runner. Beyond what the sanitizers catch, every run must:
//  - end with exit code 0, 1 or 2;
//  - report no more entries than the listings' whole records hold (no
//    line, count or shell run from a record that was not read);
//  - start the shell once per file counted as present;
//  - hand the shell the command tail built by BuildDescribeCommandTail from
//    the shell directory, path + name and description: exactly one pair of double quotes, around the description, at
//    the end; a name of at most 12 characters without blanks in a directory of at most 40 (plus its backslash); a
//    description of at most 40;
//  - give a command line that the shell stand-in parses back into the same
//    directory, file and description;
//  - put no control byte of the data on the console: plain output holds
//    no control byte but the line end, terminal output only its own escape
//    sequences, and both are valid UTF-8.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bbsdata/record_layouts.h"
#include "command_tail/command_tail.h"
#include "driver/command_line.h"
#include "driver/error_lines.h"
#include "driver/run.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/run_input.h"
#include "tests/support/run_fixture.h"
#include "tools/bbs_writer.h"

namespace zundral::fuzz {
namespace {

constexpr size_t kMaxNameInCommand = 12;
constexpr size_t kMaxDirectoryInCommand = 41;
constexpr size_t kMaxDescriptionInCommand = 40;
constexpr size_t kRecordSize = ULFREC::kSize;            // one listing record
constexpr size_t kBlocksOffset = ULFREC::BLOCKS.offset;  // the header's entry count

tools::CountedString Counted(const RawField& field, std::string padding = {}) {
  return tools::CountedString::Raw(field.length, field.chars, std::move(padding));
}

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Where a DOS path lies in the fake tree, whose names are all in upper case
// (the program's look-up ignores case): drive C is /c and other drives have
// no files; the current directory /c/BBS is on drive C, so a path without a
// drive lies on C: one with a leading backslash starts at C's root, any
// other at /c/BBS, and ".." never climbs above C's root; only a path that
// begins with "/" starts at the host's root. Returns the components of the
// host path.
std::optional<std::vector<std::string>> HostComponentsOf(std::string_view dos) {
  std::vector<std::string> parts;
  size_t floor = 1;
  const bool has_drive =
      dos.size() >= 2 && dos[1] == ':' && ((dos[0] >= 'A' && dos[0] <= 'Z') || (dos[0] >= 'a' && dos[0] <= 'z'));
  if (has_drive) {
    if ((dos[0] & ~0x20) != 'C') return std::nullopt;
    parts = {"c"};
    dos.remove_prefix(2);
  } else if (!dos.empty() && dos[0] == '/') {
    floor = 0;
  } else if (!dos.empty() && dos[0] == '\\') {
    parts = {"c"};
  } else {
    parts = {"c", "BBS"};
  }
  size_t start = 0;
  while (start <= dos.size()) {
    size_t end = dos.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = dos.size();
    const std::string part(dos.substr(start, end - start));
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.size() > floor) parts.pop_back();
      continue;
    }
    parts.push_back(UpperAscii(part));
  }
  return parts;
}

std::string JoinHost(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += "/" + part;
  return path.empty() ? "/" : path;
}

// Adds a file or directory; a place the tree cannot hold (a file on the
// way, a directory of that name, a NUL byte that no Linux name holds) is
// left out: that entry is then missing. Returns the host path, or "".
std::string Place(test::FakeHostFileSystem& fs, std::string_view dos, std::span<const uint8_t> bytes,
                  bool directory = false, bool lower_case_name = false) {
  std::optional<std::vector<std::string>> parts = HostComponentsOf(dos);
  if (!parts || parts->empty() || dos.find('\0') != std::string_view::npos) return "";
  if (lower_case_name) parts->back() = LowerAscii(parts->back());
  const std::string path = JoinHost(*parts);
  try {
    if (directory) {
      fs.AddDirectory(path);
    } else {
      fs.AddFile(path, bytes);
    }
  } catch (const std::logic_error&) {
    return "";
  }
  return path;
}

// The directory value as the walk uses it: a backslash at its end.
std::string WithBackslash(std::string path) {
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

RawField DownloadPathOf(const RunArea& area) {
  return (area.flags & area_flag::kRawDlpath) ? area.dlpath : Field(kDownloadDirectories[area.dlpath_index]);
}

// Where the program looks for an area's listing: in its download directory
// when its flag set says so (bit 2), else in the data-files directory.
std::string ListingPathOf(const std::string& data_files_directory, const RunArea& area) {
  const bool in_download_directory = (area.fbstat >> 2) & 1;
  const std::string directory =
      in_download_directory ? WithBackslash(DownloadPathOf(area).chars) : data_files_directory;
  return directory + area.filename.chars + ".DIR";
}

void LayOutTree(const RunInput& input, test::FakeHostFileSystem& fs) {
  for (const char* shell_dir : {"/c/4DOS", "/c", "", "/c/SHELL DIR"}) {
    fs.AddFile(std::string(shell_dir) + "/4DOS.COM");
    fs.AddFile(std::string(shell_dir) + "/4DOS.EXE");
  }

  const RawField gfilepath =
      input.raw_gfilepath() ? input.gfilepath : Field(kDataDirectories[input.data_directory_index]);
  tools::Bytes status = tools::EncodeStatus(Counted(gfilepath));
  if (input.status_size_given()) status.resize(input.status_size % 6000, 0);
  if (!input.status_size_given() || input.status_size != kNoStatusFile) fs.AddFile("/c/BBS/STATUS.DAT", status);
  const std::string data_files_directory = WithBackslash(gfilepath.chars);

  tools::Bytes uploads;
  std::set<std::string> listings;
  for (const RunArea& area : input.areas) {
    const RawField dlpath = DownloadPathOf(area);
    tools::AppendRecord(uploads, tools::EncodeArea({.name = "AREA",
                                                    .filename = Counted(area.filename),
                                                    .dlpath = Counted(dlpath),
                                                    .ulpath = {},
                                                    .fbstat = area.fbstat}));

    tools::Bytes listing = tools::EncodeListingHeader(area.blocks);
    for (const RunEntry& entry : area.entries) {
      const std::string padding = (entry.flags & entry_flag::kQuotePadding) ? std::string(12, '"') : std::string();
      tools::AppendRecord(listing, tools::EncodeEntry({.filename = Counted(entry.filename, padding),
                                                       .description = Counted(entry.description),
                                                       .blocks = 1}));
      if (!(entry.flags & entry_flag::kPresent)) continue;
      std::string name = entry.filename.chars;
      std::erase(name, ' ');
      Place(fs, WithBackslash(dlpath.chars) + name, {}, entry.flags & entry_flag::kDirectory,
            entry.flags & entry_flag::kLowerCaseOnDisk);
    }
    if (area.flags & area_flag::kListingSize) listing.resize(area.listing_size, 0);
    // Areas with the same listing path share the listing of the first of them.
    const std::string listing_name = ListingPathOf(data_files_directory, area);
    if (!(area.flags & area_flag::kNoListing) && listings.insert(UpperAscii(listing_name)).second)
      Place(fs, listing_name, listing);
  }
  uploads.resize(uploads.size() + input.uploads_tail, 'U');
  Place(fs, data_files_directory + "UPLOADS.DAT", uploads);
}

// How many entries the listing that the program finds under this name
// lets it read: the header's count, at most the whole entry records there.
int64_t ReadableEntries(test::RunFixture& f, const std::string& dos_name) {
  const Result<std::string, DosError> host = f.paths.Translate(dos_name);
  if (!host.ok()) return 0;
  Result<std::unique_ptr<HostFile>, Errno> file = f.fs.OpenForReading(host.value());
  if (!file.ok()) return 0;
  const Result<int64_t, Errno> size_read = file.value()->Size();
  if (!size_read.ok() || size_read.value() < static_cast<int64_t>(kRecordSize)) return 0;
  const int64_t size = size_read.value();
  uint8_t header[kRecordSize];
  const Result<size_t, Errno> got = file.value()->ReadAt(0, header);
  if (!got.ok() || got.value() != kRecordSize) return 0;
  const int16_t blocks = static_cast<int16_t>(header[kBlocksOffset] | (header[kBlocksOffset + 1] << 8));
  return std::min<int64_t>(std::max<int16_t>(blocks, 0), size / static_cast<int64_t>(kRecordSize) - 1);
}

test::FakeProgramRunner::Outcome ShellRunResult(ShellResult result) {
  switch (result) {
    case ShellResult::kExit0:
      return test::FakeProgramRunner::Exited(0);
    case ShellResult::kExit1:
      return test::FakeProgramRunner::Exited(1);
    case ShellResult::kNotStarted:
      return test::FakeProgramRunner::NotStarted(2);
    case ShellResult::kKilled:
      return test::FakeProgramRunner::Signaled(SIGTERM);
  }
  return test::FakeProgramRunner::Exited(0);
}

void CheckCommandLine(const test::FakeProgramRunner::Call& call, const std::string& shell_directory,
                      const std::string& shell_program) {
  const std::string& line = call.argument;
  FUZZ_CHECK(call.program == shell_program, call.program);
  // The tail up to the path: the one of an empty path and description
  // without its ' ""'.
  const std::string empty_tail = BuildDescribeCommandTail(shell_directory, "", "");
  const size_t path_start = empty_tail.size() - 3;
  FUZZ_CHECK(line.starts_with(empty_tail.substr(0, path_start)), line);
  FUZZ_CHECK(line.size() >= empty_tail.size() && line.back() == '"', line);
  // The description holds no quote: its opening quote is the last but one.
  const size_t open = line.rfind('"', line.size() - 2);
  FUZZ_CHECK(open != std::string::npos && open > path_start && line[open - 1] == ' ', line);

  const std::string path = line.substr(path_start, open - 1 - path_start);
  const std::string description = line.substr(open + 1, line.size() - open - 2);
  const size_t last_backslash = path.rfind('\\');
  FUZZ_CHECK(last_backslash != std::string::npos, line);
  const std::string name = path.substr(last_backslash + 1);
  FUZZ_CHECK(!name.empty() && name.size() <= kMaxNameInCommand, line);
  FUZZ_CHECK(name.find(' ') == std::string::npos, line);
  FUZZ_CHECK(last_backslash + 1 <= kMaxDirectoryInCommand, line);
  FUZZ_CHECK(description.size() <= kMaxDescriptionInCommand, line);

  FUZZ_CHECK(CommandTailCanCarry(path.substr(0, last_backslash + 1), name), line);
  FUZZ_CHECK(std::count(line.begin(), line.end(), '"') == 2, line);
  FUZZ_CHECK(line == BuildDescribeCommandTail(shell_directory, path, description), line);

  // The stand-in reads the same request back (it gets NUL bytes as blanks).
  const Result<ShellCommand, std::string> parse = ParseCommandTail(line);
  FUZZ_CHECK(parse.ok(), line + " -> " + parse.error());
  FUZZ_CHECK(parse->shell_directory == shell_directory, line + " -> " + parse->shell_directory);
  FUZZ_CHECK(parse->swap_setting == "N", line);
  FUZZ_CHECK(parse->describes.size() == 1, line);
  FUZZ_CHECK(parse->describes[0].name == path, line + " -> " + parse->describes[0].name);
  FUZZ_CHECK(parse->describes[0].description == description, line);
}

// The length of the UTF-8 sequence at text[i], or 0 when it is not valid.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return length;
}

// Console output: valid UTF-8; control bytes only as line ends and, on a
// terminal, as CSI sequences (ESC [ digits and semicolons, a letter).
void CheckConsoleBytes(const std::string& out, bool terminal) {
  size_t i = 0;
  while (i < out.size()) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == 0x1B) {
      FUZZ_CHECK(terminal, out.substr(i, 16));
      size_t k = i + 1;
      FUZZ_CHECK(k < out.size() && out[k] == '[', out.substr(i, 16));
      ++k;
      while (k < out.size() && ((out[k] >= '0' && out[k] <= '9') || out[k] == ';')) ++k;
      FUZZ_CHECK(k < out.size() && std::string_view("mGHJ").find(out[k]) != std::string_view::npos, out.substr(i, 16));
      i = k + 1;
      continue;
    }
    if (c == '\r') {
      FUZZ_CHECK(terminal && i + 1 < out.size() && out[i + 1] == '\n', out.substr(i > 40 ? i - 40 : 0, 48));
      i += 2;
      continue;
    }
    if (c == '\n') {
      FUZZ_CHECK(!terminal, out.substr(i > 40 ? i - 40 : 0, 48));
      ++i;
      continue;
    }
    FUZZ_CHECK(c >= 0x20 && c != 0x7F, out.substr(i > 40 ? i - 40 : 0, 48));
    const size_t length = Utf8SequenceLength(out, i);
    FUZZ_CHECK(length != 0, out.substr(i > 40 ? i - 40 : 0, 48));
    i += length;
  }
}

}  // namespace
}  // namespace zundral::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zundral;
  using namespace zundral::fuzz;
  const RunInput input = DecodeRunInput(data, size);
  const bool terminal = input.setup & setup_flag::kTerminal;
  test::RunFixture f(terminal ? test::kTerminalConsole : test::kPlainConsole);
  std::vector<std::string> error_lines;
  ErrorLines error_writer([&](const std::string& line) { error_lines.push_back(line); });
  RunPlatform platform{.standard_output = f.screen.sink,
                       .host_files = f.fs,
                       .runner = f.runner,
                       .environment = f.environment,
                       .stop_signal = f.stop,
                       .error_lines = error_writer,
                       .report_on_terminal = terminal};
  LayOutTree(input, f.fs);
  f.runner.SetDefaultResult(ShellRunResult(input.shell_result()));

  const PlacedPath shell = kShellArguments[input.setup & setup_flag::kShellArgumentMask];
  std::vector<std::string> args;
  if (shell.dos) args.push_back(shell.dos);
  const RunOutcome outcome = RunZundral(platform, ParseCommandLine(args));
  const int exit_code = outcome.exit_code.value;
  const RunCounts& counts = outcome.counts;

  FUZZ_CHECK(exit_code == 0 || exit_code == 1 || exit_code == 2, std::to_string(exit_code));
  const auto& calls = f.runner.calls();
  // One shell start per present file, but for a line kept because the
  // listing has no description and a file not described because another
  // name shares its line (counted as not recorded, as a failed start is).
  const auto starts = static_cast<int64_t>(calls.size());
  FUZZ_CHECK(starts + counts.descriptions_kept <= counts.present_files &&
                 starts + counts.descriptions_kept + counts.descriptions_not_recorded >= counts.present_files,
             std::to_string(calls.size()) + " shell runs, " + std::to_string(counts.present_files) + " present, " +
                 std::to_string(counts.descriptions_kept) + " kept, " +
                 std::to_string(counts.descriptions_not_recorded) + " not recorded");
  FUZZ_CHECK(f.fs.OpenFiles() == 0, std::to_string(f.fs.OpenFiles()) + " files left open");
  // No report line or count comes from a record that was not read.
  if (exit_code != 1) {
    const std::string data_files_directory =
        WithBackslash(input.raw_gfilepath() ? input.gfilepath.chars : kDataDirectories[input.data_directory_index]);
    int64_t readable = 0;
    for (const RunArea& area : input.areas) readable += ReadableEntries(f, ListingPathOf(data_files_directory, area));
    const int64_t reported = counts.present_files + counts.missing_files;
    FUZZ_CHECK(reported <= readable,
               std::to_string(reported) + " entries reported, " + std::to_string(readable) + " readable");
  }
  if (!calls.empty()) {
    std::string shell_directory = shell.dos;
    if (!shell_directory.empty() && shell_directory.back() == '\\') shell_directory.pop_back();
    for (const auto& call : calls) CheckCommandLine(call, shell_directory, shell.host);
  }
  // FUZZ_RUN_SHOW=1 shows what one input does (for reading a crash input).
  if (std::getenv("FUZZ_RUN_SHOW")) {
    std::fprintf(stderr, "%s", f.Output().c_str());
    for (const auto& call : calls)
      std::fprintf(stderr, "shell: %s %s\n", call.program.c_str(), Printable(call.argument).c_str());
    std::fprintf(stderr, "exit code %d\n", exit_code);
  }
  CheckConsoleBytes(f.Output(), terminal);
  return 0;
}
