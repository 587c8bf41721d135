#pragma once

// BBS trees of a given size, for benchmarks and load tests.

#include <filesystem>

#include "tools/bbs_tree.h"

namespace zundral::tools {

struct SyntheticOptions {
  int areas = 1;               // 0 to 99999
  int files = 0;               // entries per area, 0 to 32767
  bool present = false;        // every listed file on disk, or none
  bool lower_on_disk = false;  // present files named in lower case on disk
};

// Drive C is <target_dir>/c; STATUS.DAT in C:\BBS, data files in
// C:\BBS\GFILES\. Area k (from 1) is "Area 0000k" with the listing A0000k
// and the download directory C:\FILES\A0000k\; its entries are named
// F0000001.ZIP, F0000002.ZIP, ... (upper case) with descriptions of more
// than 40 characters. std::invalid_argument for counts out of range.
BbsTree SyntheticTree(const SyntheticOptions& options, const std::filesystem::path& target_dir);

}  // namespace zundral::tools
