#pragma once

#include <set>
#include <string>
#include <vector>

#include "store/directory_store.h"
#include "walk/walk_context.h"

namespace zundral {

// The lines of a folder's DESCRIPT.ION whose file is gone: a line names a
// file that no entry of that very folder bears, in any letter case (a line
// may describe a file or a folder; a line without a name is nobody's).
// `names` are the folder's entries as listed.
std::vector<std::string> StaleLineNames(std::string_view content, const std::vector<std::string>& names);

// The content without the lines of `stale` (names as StaleLineNames gives
// them): every other byte stays, the byte-order mark, the line ends and a
// Ctrl-Z end mark too. Nothing when nothing but blank bytes would be left:
// the file goes.
std::optional<std::string> WithoutStaleLines(std::string_view content, const std::vector<std::string>& stale);

// --check and --remove-stale: after a listing's entries, the download
// folder's DESCRIPT.ION is looked at once per run, under the folder's lock
// (`store`), and its stale lines are reported (WalkReport::StaleLines):
// found (--check), or removed in one replace (`remove`). A folder is left
// alone when it cannot be locked or listed, when its DESCRIPT.ION is
// refused as the shell would refuse it (the files' outcomes say why), and
// when it lies on a read-only file system; a folder on a drive with no
// files has no host path and is never looked at.
class StaleLineSweep {
 public:
  StaleLineSweep(DirectoryStore& store, bool remove) : store_(store), remove_(remove) {}
  void Sweep(WalkTools& tools, RunCounts& counts, const std::string& dos_directory, const std::string& host_directory);

 private:
  DirectoryStore& store_;
  const bool remove_;
  std::set<std::string> swept_;  // host folders, once each
};

}  // namespace zundral
