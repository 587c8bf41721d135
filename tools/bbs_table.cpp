/*
 * Reads a line-based text table and builds from it the description of a BBS directory tree.
 * ParseBbsTable cuts the text into lines and hands them in order to a TableParser, which fills one
 * BbsTree and gives it up in Finish. Order matters for entries, which join the latest listing, but
 * not for cuts, which are stored and applied at the end. Errors in the table are thrown as
 * std::runtime_error with a line number.
 */
#include "tools/bbs_table.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <vector>

namespace zundral::tools {
namespace {

// The result is a view into the caller's text, so it lives no longer than that text.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Gives -1 for a character that is no hexadecimal digit; DecodeEscapes relies on this to tell an
// escape from plain text.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 0x7F may be.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Takes the lines of one table in order, then a single Finish(), which moves the tree out.
class TableParser {
 public:
  explicit TableParser(std::filesystem::path target_dir) : target_dir_(std::move(target_dir)) {}

  void Line(std::string_view line) {
    // Blank lines and comments count too, so that error messages give the line number of the text.
    ++line_number_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == '#') return;
    const std::size_t space = line.find_first_of(" \t");
    const std::string_view keyword = line.substr(0, space);
    // A keyword alone leaves npos in space, and substr(npos) would throw, hence the separate case.
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));
    if (keyword == "drive") {
      Drive(rest);
    } else if (keyword == "main") {
      tree_.main_dir = DecodeEscapes(rest);
    } else if (keyword == "gfilepath") {
      tree_.gfilepath = DecodeEscapes(rest);
    } else if (keyword == "datadir") {
      tree_.data_dir = DecodeEscapes(rest);
    } else if (keyword == "shell") {
      tree_.shell = ShellFiles{DecodeEscapes(rest), std::nullopt};
    } else if (keyword == "area") {
      Area(rest);
    } else if (keyword == "listing") {
      Listing(rest);
    } else if (keyword == "entry") {
      Entry(rest);
    } else if (keyword == "file") {
      tree_.extra_files.push_back(DecodeEscapes(rest));
    } else if (keyword == "cut") {
      Cut(rest);
    } else {
      Fail("unknown directive \"" + std::string(keyword) + "\"");
    }
  }

  // Cuts wait until here so that a cut may stand before the listing it names. If a file is cut
  // twice, the later line wins. Errors found here carry the number of the last line read.
  BbsTree Finish() {
    if (tree_.main_dir.empty()) Fail("no \"main\" directory given");
    for (const auto& [name, size] : cuts_) {
      if (name == "STATUS.DAT") {
        tree_.status_cut_to = size;
      } else if (name == "UPLOADS.DAT") {
        tree_.uploads_cut_to = size;
      } else if (TreeListing* listing = FindListing(name)) {
        listing->cut_to = size;
      } else {
        Fail("cut: no file " + name);
      }
    }
    // A member is not moved by a plain return, so std::move avoids copying the whole tree.
    return std::move(tree_);
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const {
    throw std::runtime_error("line " + std::to_string(line_number_) + ": " + message);
  }

  // Fields are split and trimmed before their escapes are decoded. So B\x7CC is one field with the
  // value B|C, and \x20 at an edge keeps a blank that trimming would take.
  std::vector<std::string> Fields(std::string_view rest, std::size_t least, std::size_t most) const {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
      const std::size_t bar = rest.find('|', start);
      // For the last field bar is npos and the length far too large; substr stops at the end of
      // the text. A trailing bar gives an empty last field.
      fields.push_back(DecodeEscapes(Trim(rest.substr(start, bar - start))));
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
    if (fields.size() < least || fields.size() > most) {
      Fail("expected " + std::to_string(least) + (least == most ? "" : " to " + std::to_string(most)) +
           " fields separated by |, found " + std::to_string(fields.size()));
    }
    return fields;
  }

  long long Number(const std::string& text, long long low, long long high) const {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing end with the end of the text refuses 12x, which from_chars would read as 12. An
    // empty text or an overflow sets error.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
      Fail("\"" + text + "\" is not a number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
  }

  void Drive(std::string_view rest) {
    const std::size_t space = rest.find_first_of(" \t");
    const std::string letter(rest.substr(0, space));
    if (letter.size() != 1 || !std::isalpha(static_cast<unsigned char>(letter[0])) || space == std::string_view::npos) {
      Fail("expected \"drive LETTER HOSTDIR\"");
    }
    const std::filesystem::path host(DecodeEscapes(Trim(rest.substr(space))));
    // With the target directory T, "c files/c" maps C to T/files/c; an absolute directory is taken
    // as it is. A second line for the same letter replaces the first.
    tree_.drives[static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])))] =
        host.is_absolute() ? host : target_dir_ / host;
  }

  void Area(std::string_view rest) {
    std::vector<std::string> fields = Fields(rest, 3, 3);
    AreaFields area;
    area.name = std::move(fields[0]);
    area.filename = std::move(fields[1]);
    area.dlpath = std::move(fields[2]);
    // The encoded bytes are dropped: encoding here serves to report a value that is too long while
    // its line number is still known.
    CheckedEncode([&] { EncodeArea(area); });
    tree_.areas.push_back(std::move(area));
  }

  void Listing(std::string_view rest) {
    const std::vector<std::string> fields = Fields(rest, 1, 2);
    // Case does not count, and after GAMES a listing GAMES.DIR is a repeat as well.
    if (FindListing(Upper(fields[0])) != nullptr) Fail("listing " + fields[0] + " given twice");
    TreeListing listing;
    listing.name = fields[0];
    if (fields.size() == 2) {
      // Number has already limited the value to -32768 to 32767, so the cast loses nothing.
      listing.count = static_cast<std::int16_t>(
          Number(fields[1], std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
    }
    tree_.listings.push_back(std::move(listing));
  }

  void Entry(std::string_view rest) {
    if (tree_.listings.empty()) Fail("entry before the first listing");
    std::vector<std::string> fields = Fields(rest, 3, 4);
    TreeEntry entry;
    const std::string& state = fields[0];
    if (state == "present") {
      entry.present = true;
    } else if (state == "lower") {
      entry.present = true;
      // Must come before fields[1] is moved into the entry below.
      entry.disk_name = NameWithoutBlanks(fields[1]);
      for (char& c : entry.disk_name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (state != "missing") {
      Fail("entry state must be present, lower or missing, not \"" + state + "\"");
    }
    entry.fields.filename = std::move(fields[1]);
    entry.fields.description = std::move(fields[2]);
    // An empty fourth field counts as not given and leaves blocks at its default.
    if (fields.size() == 4 && !fields[3].empty()) {
      entry.fields.blocks = static_cast<std::int16_t>(
          Number(fields[3], std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
    }
    CheckedEncode([&] { EncodeEntry(entry.fields); });
    std::vector<TreeEntry>& entries = tree_.listings.back().entries;
    // Keeps the number of entries within a signed 16-bit count.
    if (entries.size() == static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
      Fail("a listing holds at most 32767 entries");
    }
    entries.push_back(std::move(entry));
  }

  void Cut(std::string_view rest) {
    const std::size_t space = rest.find_first_of(" \t");
    if (space == std::string_view::npos) Fail("expected \"cut FILE BYTES\"");
    // Decoded first and then put in upper case, the form that Finish and FindListing compare with.
    const std::string file = Upper(DecodeEscapes(rest.substr(0, space)));
    cuts_.emplace_back(file, static_cast<std::size_t>(Number(std::string(Trim(rest.substr(space))), 0,
                                                             std::numeric_limits<std::int32_t>::max())));
  }

  // `name` is an upper-case listing name, with or without ".DIR".
  TreeListing* FindListing(const std::string& name) {
    // The pointer returned goes into the vector and is invalid once another listing is added.
    for (TreeListing& listing : tree_.listings) {
      const std::string upper = Upper(listing.name);
      if (upper == name || upper + ".DIR" == name) return &listing;
    }
    return nullptr;
  }

  // Reports a value that does not fit its field on this line.
  template <typename Encode>
  void CheckedEncode(Encode encode) const {
    try {
      encode();
    } catch (const std::length_error& error) {
      Fail(error.what());
    }
  }

  std::filesystem::path target_dir_;
  BbsTree tree_;
  std::vector<std::pair<std::string, std::size_t>> cuts_;
  int line_number_ = 0;
};

}  // namespace

std::string DecodeEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Tested before the \x form, so that \\x41 gives the text \x41 and not the letter A.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && HexValue(text[i + 2]) >= 0 &&
               HexValue(text[i + 3]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
      // Together with the loop's own step this passes the four characters of the escape.
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

BbsTree ParseBbsTable(std::string_view text, const std::filesystem::path& target_dir) {
  TableParser parser(target_dir);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its newline. If it has one, start reaches the size of the text and no
    // extra empty line follows.
    if (end == std::string_view::npos) end = text.size();
    parser.Line(text.substr(start, end - start));
    start = end + 1;
  }
  return parser.Finish();
}

}  // namespace zundral::tools
