#include "os/win32_device_name.h"

#include "os/ascii_case.h"

namespace zundral {

bool IsWindowsDeviceName(std::string_view name) {
  // The device is the part before the first dot, without trailing blanks.
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL"})
    if (SameIgnoringAsciiCase(stem, device)) return true;
  if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9')
    return SameIgnoringAsciiCase(stem.substr(0, 3), "COM") || SameIgnoringAsciiCase(stem.substr(0, 3), "LPT");
  return false;
}

}  // namespace zundral
