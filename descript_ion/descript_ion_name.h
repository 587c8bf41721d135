#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_facts.h"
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
// case-sensitive file system two files can stand side by side (a file
// manager that writes only "descript.ion" beside a DESCRIPT.ION copied from
// DOS); DOS programs then see one of them, so neither is written.
struct DescriptIonSpellings {
  std::string name;   // the file the directory's descriptions are in; empty: none
  std::string other;  // a second file that stands beside it; empty: none
};

// Among a directory's names, the first two in byte order that are
// DESCRIPT.ION in some letter case.
DescriptIonSpellings DescriptIonSpellingsAmong(const std::vector<std::string>& names);

// The directory's DESCRIPT.ION as the shell stand-in and --check find it.
struct FoundDescriptIon {
  std::string name;            // as it stands on disk; empty: none
  FileFacts facts;             // of the file under `name`, not followed
  std::string other;           // a second file under another spelling; empty: none
  FileFacts other_facts = {};  // of the file under `other`, not followed
};

// Finds the file at the cost of a few lookups: every probed name
// (kProbedDescriptIonNames) is looked up; the first that stands is the
// file, and the first later one that stands and is another file (not the
// same one under a second spelling, as on a file system that ignores letter
// case, nor a hard link of it) is the second file. Only when none stands is
// the directory read, and then the first two spellings in byte order are
// taken, the second only when it is another file. So a second file is
// missed only when a probed name stands and the other spelling is none of
// the probed ones (such as "Descript.ION" beside "descript.ion").
//   stands(std::string_view name) -> Result<std::optional<FoundFacts>, Error>:
//     what stands under the name (not followed), with its name as the
//     directory holds it; nothing when nothing stands there;
//   list_names() -> Result<std::vector<std::string>, Error>: the
//     directory's names (those that are no DESCRIPT.ION may be left out).
template <typename Error, typename Stands, typename ListNames>
Result<FoundDescriptIon, Error> FindDescriptIon(Stands stands, ListNames list_names) {
  FoundDescriptIon found;
  for (const std::string_view probe : kProbedDescriptIonNames) {
    Result<std::optional<FoundFacts>, Error> there = stands(probe);
    if (!there.ok()) return Fail(there.error());
    if (!there.value()) continue;
    FoundFacts& file = *there.value();
    if (found.name.empty()) {
      found.name = std::move(file.name);
      found.facts = file.facts;
    } else if (!file.facts.SameFileAs(found.facts)) {
      found.other = std::move(file.name);
      found.other_facts = file.facts;
      return found;
    }
  }
  if (!found.name.empty()) return found;
  Result<std::vector<std::string>, Error> names = list_names();
  if (!names.ok()) return Fail(names.error());
  DescriptIonSpellings listed = DescriptIonSpellingsAmong(names.value());
  if (listed.name.empty()) return found;
  Result<std::optional<FoundFacts>, Error> first = stands(listed.name);
  if (!first.ok()) return Fail(first.error());
  if (!first.value()) return found;  // gone since it was listed
  found.name = std::move(listed.name);
  found.facts = first.value()->facts;
  if (listed.other.empty()) return found;
  Result<std::optional<FoundFacts>, Error> second = stands(listed.other);
  if (!second.ok()) return Fail(second.error());
  if (second.value() && !second.value()->facts.SameFileAs(found.facts)) {
    found.other = std::move(listed.other);
    found.other_facts = second.value()->facts;
  }
  return found;
}

// A directory's files as DESCRIPT.ION lines name them: a line names every
// file whose name differs from its name only in letter case
// (SameDescriptIonName), as DOS finds names. On a file system that tells
// such names apart ("NHIJ.Z" and "Nhij.Z") one line describes them all,
// and a description recorded for one overwrites the other's. Only the
// names that share a line with another are kept.
class NamesSharingLines {
 public:
  NamesSharingLines() = default;
  // `names`: the directory's names.
  explicit NamesSharingLines(std::vector<std::string> names);

  // The directory's names that share a line with `name`, `name` among
  // them, in byte order; none when no other name shares its line.
  std::span<const std::string> With(std::string_view name) const;

 private:
  std::vector<std::string> shared_;  // in groups of two or more, the groups in letter order
};

}  // namespace zundral
