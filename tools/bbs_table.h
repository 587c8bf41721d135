#pragma once

// Reads a BBS tree from a text table, one directive per line:
//
//   # comment (whole lines only)
//   drive C c                      drive letter and its host directory,
//                                  relative to the target directory
//   main C:\BBS                    BBS main directory: STATUS.DAT
//   gfilepath C:\BBS\GFILES\       GFILEPATH written into STATUS.DAT
//   datadir C:\BBS\GFILES\         optional: where UPLOADS.DAT and the
//                                  listings go (default: the gfilepath)
//   shell C:\4DOS                  optional: 4DOS.COM and 4DOS.EXE there
//   area NAME | FILENAME | DLPATH  one UPLOADS.DAT record, in order
//   listing FILENAME [| COUNT]     starts the listing FILENAME.DIR; COUNT
//                                  is the header BLOCKS (default: the
//                                  number of entries)
//   entry STATE | FILENAME | DESCRIPTION [| BLOCKS]
//                                  one entry of the listing above; STATE
//                                  is present, missing, or lower (present,
//                                  named in lower case on disk)
//   file C:\PATH\NAME              a further empty file
//   cut FILE BYTES                 keep only the first BYTES bytes of
//                                  STATUS.DAT, UPLOADS.DAT or NAME.DIR
//
// Fields are separated by "|" and lose their leading and trailing blanks.
// In every value "\xNN" (two hex digits) is the byte NN, "\\" one
// backslash; any other backslash stands for itself, so DOS paths are
// written as they are (write C:\\xyz for a path that begins "\x" + hex).

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/bbs_tree.h"

namespace zundral::tools {

// std::runtime_error("line N: ...") on a malformed table.
BbsTree ParseBbsTable(std::string_view text, const std::filesystem::path& target_dir);

// Replaces the escapes "\xNN" and "\\"; never fails:
// a backslash that starts no escape is kept.
std::string DecodeEscapes(std::string_view text);

}  // namespace zundral::tools
