/*
 * Turns a hint into one line of blank-separated words and back, and works out the bytes it stands
 * for. The writer and the reader share the order of the words, so a change to one needs the same
 * change in the other. Reading gives no hint at all when a word fails to parse. Appended builds
 * its bytes from the hint alone, so Describes has to hold for the open file before they are used.
 */
#include "descript_ion/descript_ion_hint.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace zundral {
namespace {

// The first word of every hint: a stand-in of another make of hint reads
// none of this one.
constexpr std::string_view kVersion = "H1";
constexpr char kHex[] = "0123456789abcdef";

void AddNumber(std::string& out, uint64_t value) {
  out += ' ';
  // A uint64_t has at most 20 digits, so to_chars has room and its error needs no test. It writes
  // no NUL, hence the append up to its end pointer.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void AddSigned(std::string& out, int64_t value) {
  out += ' ';
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Bytes as hexadecimal digits, so that any byte of a name or description
// stands in an environment on every host; "-" for none.
void AddBytes(std::string& out, std::string_view bytes) {
  out += ' ';
  // Without the dash an empty description would end the text in a blank, and Words would count one
  // word too few.
  if (bytes.empty()) out += '-';
  // The unsigned type keeps bytes from 0x80 up from giving a negative index into kHex.
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
}

// The views point into the text, which must outlive them. Two blanks in a row give an empty word,
// which the readers refuse; a blank at the very end gives none.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const size_t blank = text.find(' ');
    words.push_back(text.substr(0, blank));
    if (blank == std::string_view::npos) break;
    text.remove_prefix(blank + 1);
  }
  return words;
}

template <typename Number>
bool ReadNumber(std::string_view word, Number& value) {
  if (word.empty()) return false;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character that does not fit, so "12x" would read as 12 without
  // the test of the end. A number too large for the type sets the error.
  return error == std::errc() && end == word.data() + word.size();
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Each pair of digits makes one byte: "4a" gives 4 * 16 + 10 = 74. On failure the pairs read so
// far stay in the output.
bool ReadBytes(std::string_view word, std::string& bytes) {
  bytes.clear();
  if (word == "-") return true;
  if (word.empty() || word.size() % 2 != 0) return false;
  for (size_t i = 0; i < word.size(); i += 2) {
    const int high = HexDigit(word[i]);
    const int low = HexDigit(word[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

}  // namespace

bool DescriptIonHint::Describes(const FileFacts& open_file) const {
  return open_file.SameFileAs(file) && open_file.size == file.size && open_file.modified == file.modified &&
         open_file.changed == file.changed;
}

std::string DescriptIonHint::Appended() const {
  return AppendedLine(name, DescriptionForDescriptIon(description, text), lf_line_end ? "\n" : "\r\n");
}

// H1 KIND VOLUME ID SIZE MODIFIED-S MODIFIED-NS CHANGED-S CHANGED-NS NAME
// DESCRIPTION, one blank between words; KIND is "U" (up to date) or "A"
// followed by the text's kind ("4": code page 437, "8": UTF-8) and its line
// end ("C": CR LF, "L": LF).
std::string WriteDescriptIonHint(const DescriptIonHint& hint) {
  std::string out(kVersion);
  out += ' ';
  if (hint.judged == DescriptIonHint::Judged::kUpToDate) {
    out += 'U';
  } else {
    out += 'A';
    out += hint.text == DescriptIonText::kUtf8 ? '8' : '4';
    out += hint.lf_line_end ? 'L' : 'C';
  }
  AddNumber(out, hint.file.volume);
  AddNumber(out, hint.file.id);
  AddNumber(out, hint.file.size);
  AddSigned(out, hint.file.modified.seconds);
  AddSigned(out, hint.file.modified.nanoseconds);
  AddSigned(out, hint.file.changed.seconds);
  AddSigned(out, hint.file.changed.nanoseconds);
  AddBytes(out, hint.name);
  AddBytes(out, hint.description);
  return out;
}

std::optional<DescriptIonHint> ReadDescriptIonHint(std::string_view text) {
  const std::vector<std::string_view> words = Words(text);
  // Names and descriptions are hexadecimal and hold no blanks, so the count is fixed.
  if (words.size() != 11 || words[0] != kVersion) return std::nullopt;
  DescriptIonHint hint;
  const std::string_view kind = words[1];
  if (kind == "U") {
    hint.judged = DescriptIonHint::Judged::kUpToDate;
  } else if (kind.size() == 3 && kind[0] == 'A' && (kind[1] == '4' || kind[1] == '8') &&
             (kind[2] == 'C' || kind[2] == 'L')) {
    hint.judged = DescriptIonHint::Judged::kAppend;
    hint.text = kind[1] == '8' ? DescriptIonText::kUtf8 : DescriptIonText::kCp437;
    hint.lf_line_end = kind[2] == 'L';
  } else {
    return std::nullopt;
  }
  FileFacts& file = hint.file;
  // A dash reads as empty in both of the last words, but only the description may be empty.
  if (!ReadNumber(words[2], file.volume) || !ReadNumber(words[3], file.id) || !ReadNumber(words[4], file.size) ||
      !ReadNumber(words[5], file.modified.seconds) || !ReadNumber(words[6], file.modified.nanoseconds) ||
      !ReadNumber(words[7], file.changed.seconds) || !ReadNumber(words[8], file.changed.nanoseconds) ||
      !ReadBytes(words[9], hint.name) || !ReadBytes(words[10], hint.description) || hint.name.empty())
    return std::nullopt;
  return hint;
}

}  // namespace zundral
