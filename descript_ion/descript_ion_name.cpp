#include "descript_ion/descript_ion_name.h"

#include "os/ascii_case.h"

namespace zundral {

std::optional<std::string> DescriptIonNameAmong(const std::vector<std::string>& names) {
  std::optional<std::string> best;
  for (const std::string& name : names)
    if (SameIgnoringAsciiCase(name, kNewDescriptIonName) && (!best || *best > name)) best = name;
  return best;
}

}  // namespace zundral
