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

// Finds a directory's DESCRIPT.ION for a reader: the same file that
// FindDescriptIonSpellings gives the stand-in, without looking past the
// first name that stands. Each probed name in turn, through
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

// The spellings under which a directory's DESCRIPT.ION stands. On a
// case-sensitive file system two can stand side by side (a file manager
// that writes only "descript.ion" beside a DESCRIPT.ION copied from DOS);
// DOS programs then see one of them, so neither is written.
struct DescriptIonSpellings {
  std::string name;   // the file the directory's descriptions are in; empty: none
  std::string other;  // a second spelling that stands beside it; empty: none
};

// Among a directory's names, the first two in byte order that are
// DESCRIPT.ION in some letter case.
DescriptIonSpellings DescriptIonSpellingsAmong(const std::vector<std::string>& names);

// Finds the spellings as the shell stand-in does, at the cost of a few
// lookups: every probed name (kProbedDescriptIonNames) is looked up; the
// first that stands is the file and any later one that stands is the
// second spelling. Only when none stands is the directory read, and then
// every spelling is seen. So a second spelling is missed only when a probed
// name stands and the other spelling is none of the probed ones (such as
// "Descript.ION" beside "descript.ion").
//   stands(std::string_view name) -> Result<bool, Error>: whether anything
//     stands under the name (not followed);
//   list_names() -> Result<std::vector<std::string>, Error>: the
//     directory's names (those that are no DESCRIPT.ION may be left out).
template <typename Error, typename Stands, typename ListNames>
Result<DescriptIonSpellings, Error> FindDescriptIonSpellings(Stands stands, ListNames list_names) {
  DescriptIonSpellings found;
  for (const std::string_view probe : kProbedDescriptIonNames) {
    Result<bool, Error> there = stands(probe);
    if (!there.ok()) return Fail(there.error());
    if (!there.value()) continue;
    if (found.name.empty()) {
      found.name = probe;
    } else {
      found.other = probe;
      return found;
    }
  }
  if (!found.name.empty()) return found;
  Result<std::vector<std::string>, Error> names = list_names();
  if (!names.ok()) return Fail(names.error());
  return DescriptIonSpellingsAmong(names.value());
}

}  // namespace zundral
