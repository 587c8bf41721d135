#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/result.h"

namespace zundral {

// The names a directory's DESCRIPT.ION goes by. DOS finds it under any
// letter case; on a case-sensitive file system these names are tried first,
// in this order (the name this shell gives a new file, the DOS spelling,
// and the one some Windows programs write), and only when none of them
// stands is the directory read.
inline constexpr std::string_view kProbedDescriptIonNames[] = {"descript.ion", "DESCRIPT.ION", "Descript.ion"};

// The name a new file is created under.
inline constexpr std::string_view kNewDescriptIonName = "descript.ion";

// Among a directory's names, the one that is DESCRIPT.ION in some letter
// case: the first in byte order, or nothing.
std::optional<std::string> DescriptIonNameAmong(const std::vector<std::string>& names);

// Finds a directory's DESCRIPT.ION, the one way for every reader and
// writer of the file: each probed name in turn, through
// `probe(name) -> Result<std::optional<std::string>, Error>` (the name as
// it stands on disk when something stands under `name`), and only when
// none stands, the directory's names, through
// `list() -> Result<std::vector<std::string>, Error>`. Gives the name as it
// stands, or nothing when the directory has none.
template <typename Error, typename Probe, typename List>
Result<std::optional<std::string>, Error> FindDescriptIonName(Probe probe, List list) {
  for (const std::string_view name : kProbedDescriptIonNames) {
    Result<std::optional<std::string>, Error> found = probe(name);
    if (!found.ok() || found.value()) return found;
  }
  Result<std::vector<std::string>, Error> names = list();
  if (!names.ok()) return Fail(names.error());
  return DescriptIonNameAmong(names.value());
}

}  // namespace zundral
