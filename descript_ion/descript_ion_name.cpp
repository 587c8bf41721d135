/*
 * One pass keeps the two smallest distinct spellings, so the order of the listing does not matter.
 */
#include "descript_ion/descript_ion_name.h"

#include "os/ascii_case.h"

namespace zundral {

DescriptIonSpellings DescriptIonSpellingsAmong(const std::vector<std::string>& names) {
  DescriptIonSpellings first_two;
  for (const std::string& name : names) {
    if (!SameIgnoringAsciiCase(name, kNewDescriptIonName)) continue;
    if (first_two.name.empty() || name < first_two.name) {
      // The former smallest still precedes any `other`, so it moves down before `name` is
      // overwritten.
      first_two.other = std::move(first_two.name);
      first_two.name = name;
    } else if (name != first_two.name && (first_two.other.empty() || name < first_two.other)) {
      first_two.other = name;
    }
  }
  return first_two;
}

}  // namespace zundral
