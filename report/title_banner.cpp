#include "report/title_banner.h"

#include <string>

namespace zundral {
namespace {
// Begins and ends with a blank; keeps the whole title on one 80-column row.
constexpr const char* kCreditText = " by the Zundral crew ";
}  // namespace

void WriteTitleBanner(Console& console, std::string_view name, std::string_view description, std::string_view version,
                      bool clear_screen, bool empty_line) {
  if (clear_screen) console.ClearScreen();
  console.SetColour(Colour::kLightBlue);
  console.Write(std::string(name) + " ");
  console.SetColour(Colour::kWhite);
  console.Write(description);
  console.SetColour(Colour::kYellow);
  console.Write(kCreditText);
  console.SetColour(Colour::kWhite);
  console.WriteLine("v" + std::string(version));
  if (empty_line) console.WriteLine();
  console.RestoreNormalColour();
}

}  // namespace zundral
