// Writes the seed corpora of the fuzz targets into <dir>/<target>/:
//   fuzz_make_seeds fuzz/corpus
// The seeds are small readable cases that reach each target's main paths;
// the fuzzer mutates from there.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command_tail/command_tail.h"
#include "fuzz/run_input.h"

namespace zundral::fuzz {
namespace {

namespace fs = std::filesystem;

void WriteSeed(const fs::path& dir, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + (dir / name).string());
}

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

RunEntry Entry(uint8_t flags, const std::string& name, const std::string& description) {
  return RunEntry{flags, Field(name), Field(description)};
}

RunArea Area(uint8_t flags, const std::string& filename, uint8_t dlpath_index, std::vector<RunEntry> entries) {
  RunArea area;
  area.flags = flags;
  area.filename = Field(filename);
  area.dlpath_index = dlpath_index;
  area.entries = std::move(entries);
  area.blocks = static_cast<int16_t>(area.entries.size());
  return area;
}

void RunSeeds(const fs::path& dir) {
  using namespace entry_flag;
  // A small whole BBS: present and missing files, a name with blanks, a
  // name on disk in lower case, quotes and 60 characters in descriptions,
  // CP437 bytes, two areas sharing one listing, an empty area.
  RunInput sample;
  sample.setup = 0;  // C:\4DOS, plain console, shell exits 0
  sample.data_directory_index = 0;
  sample.areas.push_back(
      Area(0, "GENERAL", 0,
           {Entry(kPresent, "FILE.ZIP", "A plain description"),
            Entry(kPresent | kLowerCaseOnDisk, "GAME    .ARJ", "A \"quoted\" game"),
            Entry(0, "GONE.ZIP", "This file is missing"),
            Entry(kPresent, "LONG.TXT", "Sixty characters of description, cut at forty by the walk.."),
            Entry(kPresent, "CAFE.TXT", "Caf\x82 \xB0\xB0 in code page 437")}));
  sample.areas.push_back(Area(0, "GENERAL", 3, {}));
  sample.areas.push_back(Area(0, "EMPTY", 6, {}));
  WriteSeed(dir, "sample_bbs", AsText(EncodeRunInput(sample)));

  // An area whose listing lies in its download directory (flag-set bit 2)
  // beside one whose flag set holds other bits only.
  RunInput listing_in_download_directory;
  listing_in_download_directory.setup = 0;
  RunArea kept_there = Area(area_flag::kFbstat, "THERE", 1, {Entry(kPresent, "FILE.ZIP", "Listed in DLPATH")});
  kept_there.fbstat = 0x04;
  RunArea other_bits = Area(area_flag::kFbstat, "HERE", 1, {Entry(kPresent, "OTHER.ZIP", "Listed in GFILES")});
  other_bits.fbstat = 0xFB;
  listing_in_download_directory.areas = {kept_there, other_bits};
  WriteSeed(dir, "listing_in_download_directory", AsText(EncodeRunInput(listing_in_download_directory)));

  // Damaged records on a colour terminal: length bytes of 255, a header
  // that counts 32767 entries over three records, raw paths, a partial
  // record after the area list.
  RunInput damaged;
  damaged.setup = setup_flag::kTerminal | setup_flag::kRawGfilepath | (2 << setup_flag::kShellResultShift);
  damaged.gfilepath = Field("C:\\BBS\\GFILES\\");
  RunArea area = Area(area_flag::kRawDlpath | area_flag::kBlocks, "DAMAGED", 0,
                      {Entry(kPresent, "A.ZIP", "first"), Entry(kPresent | kQuotePadding, "B.ZIP", "second"),
                       Entry(kPresent, "C.ZIP", "third")});
  area.dlpath = Field("C:\\FILES");
  area.blocks = 32767;
  area.entries[0].filename.length = 255;
  area.entries[1].description.length = 255;
  area.entries[1].description.chars.resize(60, '\x1b');
  damaged.areas.push_back(area);
  RunArea cut = Area(area_flag::kListingSize, "CUT", 1, {Entry(kPresent, "D.ZIP", "cut short")});
  cut.listing_size = 146 + 100;
  damaged.areas.push_back(cut);
  damaged.uploads_tail = 100;
  WriteSeed(dir, "damaged_records", AsText(EncodeRunInput(damaged)));

  // Planned stops: a STATUS.DAT one byte short, and no shell files.
  RunInput short_status;
  short_status.setup = setup_flag::kStatusSize;
  short_status.status_size = 5665;
  WriteSeed(dir, "short_status", AsText(EncodeRunInput(short_status)));
  RunInput no_shell;
  no_shell.setup = 5;
  WriteSeed(dir, "no_shell", AsText(EncodeRunInput(no_shell)));
}

// Inputs that found faults, kept as regression cases: a path that the
// shell cannot read back from the command line.
void RunRegressionSeeds(const fs::path& dir) {
  using namespace entry_flag;
  // A file name with a double quote: the command line gets four quotes.
  RunInput quote;
  quote.areas.push_back(Area(0, "AREA", 0, {Entry(kPresent, "A\"B.ZIP", "quote in the name")}));
  WriteSeed(dir, "regression_quote_in_file_name", AsText(EncodeRunInput(quote)));
  // A file name ending in a tab: the shell takes the name without it.
  RunInput tab;
  tab.areas.push_back(Area(0, "AREA", 0, {Entry(kPresent, "D.ZIP\t", "tab after the name")}));
  WriteSeed(dir, "regression_tab_after_file_name", AsText(EncodeRunInput(tab)));
  // A DLPATH beginning with a blank: the shell takes the path without it.
  RunInput blank;
  RunArea area = Area(area_flag::kRawDlpath, "AREA", 0, {Entry(kPresent, "X.ZIP", "blank before the path")});
  area.dlpath = Field(" FILES");
  blank.areas.push_back(area);
  WriteSeed(dir, "regression_blank_before_download_path", AsText(EncodeRunInput(blank)));
}

void DescriptIonSeed(const fs::path& dir, const std::string& seed, const std::string& name,
                     const std::string& description, const std::string& old_content) {
  std::string bytes;
  bytes += static_cast<char>(name.size());
  bytes += static_cast<char>(description.size());
  WriteSeed(dir, seed, bytes + name + description + old_content);
}

void DescriptIonSeeds(const fs::path& dir) {
  DescriptIonSeed(dir, "replace_keeping_info", "FILE.ZIP", "New text",
                  "OTHER.TXT Some text\r\nfile.zip Old text\x04\x01info of another program\r\n"
                  "\"long name.txt\" A quoted name\r\n");
  DescriptIonSeed(dir, "append_after_missing_line_end", "NEW.ARJ", "Line\r\nbreak",
                  "A.ZIP one\nB.ZIP two\rC.ZIP three");
  DescriptIonSeed(dir, "remove_last_line", "A.ZIP", "", "a.zip gone\r\n\x1a\x1a");
  DescriptIonSeed(dir, "name_with_blank", "my file.txt", "text", "\"MY FILE.TXT\" old\r\n\"open quote\r\n");
}

void TailSeed(const fs::path& dir, const std::string& seed, char mode, const std::string& rest) {
  WriteSeed(dir, seed, std::string(1, mode) + rest);
}

void CommandTailSeeds(const fs::path& dir) {
  TailSeed(dir, "program_line", 0, BuildDescribeCommandTail("C:\\4DOS", "C:\\DL\\FILE.ZIP", "Some text"));
  TailSeed(dir, "pairs_and_open_quote", 0,
           "/l:C:\\SHELL DIR /C describe \"C:\\A B\\X.TXT\" \"one\" C:\\Y.TXT \"two, unclosed");
  TailSeed(dir, "unknown_switch", 0, "/X /C DESCRIBE A \"b\"");
  const std::string dir_value = "C:\\SHELL DIR";
  const std::string path = "C:\\MY FILES\\X.ZIP";
  TailSeed(dir, "built_by_program", 1,
           std::string(1, static_cast<char>(dir_value.size())) + std::string(1, static_cast<char>(path.size())) +
               dir_value + path + "Description with \xB0 and blanks ");
}

}  // namespace
}  // namespace zundral::fuzz

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds <corpus directory>\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  zundral::fuzz::RunSeeds(root / "fuzz_run");
  zundral::fuzz::RunRegressionSeeds(root / "fuzz_run");
  zundral::fuzz::DescriptIonSeeds(root / "fuzz_descript_ion");
  zundral::fuzz::CommandTailSeeds(root / "fuzz_command_tail");
  return 0;
}
