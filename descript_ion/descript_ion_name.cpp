/*
 * Picks out, from a directory's names, those that clash when letter case is ignored: the spellings
 * of DESCRIPT.ION, and the groups of files that one line would describe together. The groups are
 * sorted once, in the constructor, and With then finds one by binary search in the same letter
 * order.
 */
#include "descript_ion/descript_ion_name.h"

#include <algorithm>

#include "descript_ion/descript_ion.h"
#include "os/ascii_case.h"

namespace zundral {
namespace {

// The order in which names that SameDescriptIonName takes for one come
// together: letter by letter, upper case for either case.
bool LetterOrderBefore(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return AsciiUpper(x) < AsciiUpper(y); });
}

}  // namespace

DescriptIonSpellings DescriptIonSpellingsAmong(const std::vector<std::string>& names) {
  DescriptIonSpellings first_two;
  for (const std::string& name : names) {
    if (!SameIgnoringAsciiCase(name, kNewDescriptIonName)) continue;
    // A new smallest name pushes the former one into second place: when "DESCRIPT.ION" follows
    // "descript.ion", the latter moves to other. A repeated name changes nothing.
    if (first_two.name.empty() || name < first_two.name) {
      first_two.other = std::move(first_two.name);
      first_two.name = name;
    } else if (name != first_two.name && (first_two.other.empty() || name < first_two.other)) {
      first_two.other = name;
    }
  }
  return first_two;
}

NamesSharingLines::NamesSharingLines(std::vector<std::string> names) {
  // Byte order breaks ties, which gives With its byte order inside a group.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return LetterOrderBefore(a, b) || (!LetterOrderBefore(b, a) && a < b);
  });
  for (size_t first = 0; first < names.size();) {
    size_t end = first + 1;
    while (end < names.size() && SameDescriptIonName(names[first], names[end])) ++end;
    // Groups are appended in sorted order, so shared_ stays sorted, as equal_range in With needs.
    if (end - first > 1)
      std::move(names.begin() + static_cast<std::ptrdiff_t>(first), names.begin() + static_cast<std::ptrdiff_t>(end),
                std::back_inserter(shared_));
    first = end;
  }
}

// The span points into shared_, so it must not outlive this object.
std::span<const std::string> NamesSharingLines::With(std::string_view name) const {
  const auto [first, end] = std::equal_range(shared_.begin(), shared_.end(), name,
                                             [](const auto& a, const auto& b) { return LetterOrderBefore(a, b); });
  return {first, end};
}

}  // namespace zundral
