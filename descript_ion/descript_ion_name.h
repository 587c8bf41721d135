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

// The spellings under which a directory's DESCRIPT.ION stands. On a
// case-sensitive file system two can stand side by side (a file manager
// that writes only "descript.ion" beside a DESCRIPT.ION copied from DOS);
// DOS programs then see one of them, so neither is written.
struct DescriptIonSpellings {
  std::string name;   // the file the directory's descriptions are in; empty: none
  std::string other;  // a second spelling that stands beside it; empty: none
};

// Why neither of two spellings is written, after the two host paths (the
// shell stand-in and --check say it alike): "refused A and B: " and this.
inline constexpr std::string_view kTwoSpellingsRefusal =
    "both hold descriptions; merge them into one file (descript.ion) and delete the other";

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
