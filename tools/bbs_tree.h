#pragma once

// Lays out a whole BBS tree in host directories: STATUS.DAT in the main
// directory, UPLOADS.DAT and the *.DIR listings in the data-files
// directory, the download directories with the listed files that are
// present (as empty files), and optionally a shell directory with 4DOS.COM
// and 4DOS.EXE.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/bbs_writer.h"

namespace zundral::tools {

// Drive letters (upper case) and the host directories they stand for, as
// the program learns them from ZUNDRAL_DRIVE_<LETTER>.
using DriveMap = std::map<char, std::filesystem::path>;

// The host directory of a DOS directory such as C:\BBS\GFILES\ ("\" and
// "/" both separate; the drive letter in either case). Each component is
// matched case-insensitively against what already exists and created when
// missing, so C:\files and C:\FILES lead to one directory.
// std::runtime_error when the path has no drive letter, names an unmapped
// drive, or holds "..".
std::filesystem::path MakeHostDirectory(const DriveMap& drives, std::string_view dos_dir);
// True when `dos_path` starts with a drive letter that `drives` maps.
bool OnMappedDrive(const DriveMap& drives, std::string_view dos_path);

// One listing entry of a tree.
struct TreeEntry {
  EntryFields fields;
  bool present = false;
  // The name on disk when present; empty: FILENAME with its blanks removed.
  std::string disk_name;
};

// One *.DIR listing, written as <name>.DIR in the data-files directory.
struct TreeListing {
  std::string name;
  std::vector<TreeEntry> entries;
  std::optional<std::int16_t> count;  // header BLOCKS; default: the number of entries
  std::optional<std::size_t> cut_to;  // keep only the first N bytes of the file
};

// The shell's directory: 4DOS.COM and 4DOS.EXE, both copies of `program`
// (made executable) or empty files when no program is given.
struct ShellFiles {
  std::string dos_dir;
  std::optional<std::filesystem::path> program;
};

struct BbsTree {
  DriveMap drives;
  std::string main_dir;           // DOS directory of STATUS.DAT
  CountedString gfilepath;        // GFILEPATH as written into STATUS.DAT
  std::string data_dir;           // DOS directory of UPLOADS.DAT and the listings;
                                  // empty: the value of gfilepath
  std::vector<AreaFields> areas;  // UPLOADS.DAT, in record order
  std::vector<TreeListing> listings;
  std::vector<std::string> extra_files;       // DOS paths of further empty files
  std::optional<std::size_t> status_cut_to;   // keep only the first N bytes of STATUS.DAT
  std::optional<std::size_t> uploads_cut_to;  // same for UPLOADS.DAT
  std::optional<ShellFiles> shell;
};

// Where LayOutTree put things.
struct TreeLocations {
  std::filesystem::path main_dir;
  std::filesystem::path data_dir;
  std::optional<std::filesystem::path> shell_dir;
};

// Writes the tree into the host directories of its drives, which are
// created when missing. A present entry becomes an empty file in the
// download directory of every area whose FILENAME names its listing
// (case-insensitively). Download directories on mapped drives are created
// even when empty; areas on unmapped drives or without a drive are left
// alone unless they would need a present file (std::runtime_error).
TreeLocations LayOutTree(const BbsTree& tree);

// The name of a listed file on disk: FILENAME without its blanks.
std::string NameWithoutBlanks(std::string_view filename);

}  // namespace zundral::tools
