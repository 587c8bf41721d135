#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "store/directory_store.h"
#include "walk/descript_ion_reader.h"
#include "walk/walk_context.h"

namespace zundral {

// The host names a line's name (code page 437) may stand under
// (DosFiles::HostNames).
using HostNamesOf = std::function<std::vector<std::string>(const std::string&)>;

// The names of a folder's DESCRIPT.ION lines (`line_names`, in order)
// whose file is gone: no entry of that very folder (`entries`, as listed)
// bears the name, under any of its host names, in any letter case (a line
// may describe a file or a folder). Each name once, as its first line
// writes it.
std::vector<std::string> StaleLineNames(const std::vector<std::string_view>& line_names,
                                        const std::vector<std::string>& entries, const HostNamesOf& host_names);

// The content without the lines of `stale` (names as StaleLineNames gives
// them): every other byte stays, the byte-order mark, the line ends and a
// Ctrl-Z end mark too. Nothing when nothing but blank bytes would be left:
// the file goes.
std::optional<std::string> WithoutStaleLines(std::string_view content, const std::vector<std::string>& stale);

// --check and --remove-stale: after a listing's entries, the download
// folder's DESCRIPT.ION is looked at once per run and its stale lines are
// reported (WalkReport::StaleLines). --check reads it as it judges
// descriptions (`reader`), without a lock and writing nothing, and reports
// them found; --remove-stale (`store`, not null) holds the folder under its
// lock, lists it, and removes them in one replace. A folder is left alone
// when it cannot be locked or listed and when its DESCRIPT.ION is refused as
// the shell would refuse it (the files' outcomes say why); --remove-stale
// also leaves alone one on a read-only file system. A folder on a drive
// with no files has no host path and is never looked at.
class StaleLineSweep {
 public:
  StaleLineSweep(DescriptIonReader& reader, DirectoryStore* store) : reader_(reader), store_(store) {}
  void Sweep(WalkTools& tools, RunCounts& counts, const std::string& dos_directory, const std::string& host_directory);

 private:
  // --remove-stale: the folder's lines removed under its lock.
  void Remove(WalkTools& tools, RunCounts& counts, const std::string& dos_directory, const std::string& host_directory);

  DescriptIonReader& reader_;
  DirectoryStore* store_;
  std::set<std::string> swept_;  // host folders, once each
};

}  // namespace zundral
