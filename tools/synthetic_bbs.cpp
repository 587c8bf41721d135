/*
 * Builds a BBS tree from counts alone: names and descriptions come from the loop counters. Each
 * pass of the outer loop adds an area and its listing together, so the same index in areas and
 * listings means the same area.
 */
#include "tools/synthetic_bbs.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace zundral::tools {
namespace {

std::string Numbered(const char* format, int number) {
  // Room for 31 characters and the terminator; snprintf would cut a longer result without an
  // error. The longest format used here gives 12, as in F0000001.ZIP.
  char text[32];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

BbsTree SyntheticTree(const SyntheticOptions& options, const std::filesystem::path& target_dir) {
  // 99999 is the largest area number that still fits the five digits of A%05d.
  if (options.areas < 0 || options.areas > 99999) throw std::invalid_argument("areas must be 0 to 99999");
  if (options.files < 0 || options.files > 32767) throw std::invalid_argument("files must be 0 to 32767");

  BbsTree tree;
  tree.drives['C'] = target_dir / "c";
  tree.main_dir = "C:\\BBS";
  tree.gfilepath = "C:\\BBS\\GFILES\\";
  tree.areas.reserve(static_cast<std::size_t>(options.areas));
  tree.listings.reserve(static_cast<std::size_t>(options.areas));
  for (int area = 1; area <= options.areas; ++area) {
    const std::string listing_name = Numbered("A%05d", area);
    tree.areas.push_back(
        AreaFields{Numbered("Area %05d", area), listing_name, "C:\\FILES\\" + listing_name + "\\", {}});
    TreeListing listing;
    listing.name = listing_name;
    listing.entries.reserve(static_cast<std::size_t>(options.files));
    for (int file = 1; file <= options.files; ++file) {
      TreeEntry entry;
      entry.fields.filename = Numbered("F%07d.ZIP", file);
      // Even the shortest text, for file 1 of area 1, has 41 characters.
      entry.fields.description =
          "File " + std::to_string(file) + " of area " + std::to_string(area) + ": generated listing entry";
      entry.present = options.present;
      if (options.present && options.lower_on_disk) entry.disk_name = Lower(entry.fields.filename.value);
      listing.entries.push_back(std::move(entry));
    }
    tree.listings.push_back(std::move(listing));
  }
  return tree;
}

}  // namespace zundral::tools
