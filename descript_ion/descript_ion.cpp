#include "descript_ion/descript_ion.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dos/cp437.h"
#include "os/ascii_case.h"

namespace zundral {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// The first CR or LF in [p, end), or end. Lines are short and every one
// ends in CR or LF, so one pass that looks for both is the scan of a large
// file; on x86-64 it takes sixteen bytes at a time.
const char* FindLineBreak(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (end - p >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int breaks = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)));
    if (breaks != 0) return p + std::countr_zero(static_cast<unsigned>(breaks));
    p += 16;
  }
#endif
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
}

// The one reading of the line grammar. Calls visit(text, line_end) for
// every line of `content` (the text before any end mark): `text` without its
// line end, `line_end` "\r\n", "\n", "\r" or empty for a last line without
// one. A line ends at its first CR or LF: a CR with an LF after it ends it
// together with that LF. No copy and no allocation. Stops when visit
// returns false.
template <typename Visit>
void ForEachLine(std::string_view content, Visit visit) {
  const char* const end = content.data() + content.size();
  const char* line = content.data();
  while (line < end) {
    const char* text_end = FindLineBreak(line, end);
    const char* next = text_end;
    if (next < end) next += (*next == '\r' && next + 1 < end && next[1] == '\n') ? 2 : 1;
    const std::string_view text(line, static_cast<size_t>(text_end - line));
    const std::string_view line_end(text_end, static_cast<size_t>(next - text_end));
    if (!visit(text, line_end)) return;
    line = next;
  }
}

// The line breaks (CR, LF) among the 64 bytes at `p`, one bit each.
uint64_t LineBreaksOfSixtyFour(const char* p) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  // Written out, not as a loop: a build for size would keep the loop.
  const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
  const __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
  const auto m0 =
      static_cast<uint16_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b0, cr), _mm_cmpeq_epi8(b0, lf))));
  const auto m1 =
      static_cast<uint16_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b1, cr), _mm_cmpeq_epi8(b1, lf))));
  const auto m2 =
      static_cast<uint16_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b2, cr), _mm_cmpeq_epi8(b2, lf))));
  const auto m3 =
      static_cast<uint16_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(b3, cr), _mm_cmpeq_epi8(b3, lf))));
  const uint64_t breaks = uint64_t{m0} | uint64_t{m1} << 16 | uint64_t{m2} << 32 | uint64_t{m3} << 48;
  return breaks;
#else
  uint64_t breaks = 0;
  for (int i = 0; i < 64; ++i)
    if (p[i] == '\r' || p[i] == '\n') breaks |= uint64_t{1} << i;
  return breaks;
#endif
}

// Calls visit(text) for each line of `content` whose first bytes `picked`
// takes (it gets them up to the content's end), `text` as ForEachLine
// gives it; stops when visit returns false. A line begins at the content's
// start and at each byte after a CR or LF that is neither (the LF of a CR
// LF begins none). Only the line breaks are looked for, 64 bytes at a
// time; a line that is not picked is never walked.
template <typename Picked, typename Visit>
void ForEachPickedLine(std::string_view content, Picked picked, Visit visit) {
  const char* const end = content.data() + content.size();
  uint64_t after_break = 1;  // the content's first byte begins a line
  for (const char* p = content.data(); p < end; p += 64) {
    uint64_t breaks = 0;
    uint64_t in_content = ~uint64_t{0};
    if (end - p >= 64) {
      breaks = LineBreaksOfSixtyFour(p);
    } else {
      // The last bytes, copied where 64 can be read.
      char last[64] = {};
      const auto size = static_cast<size_t>(end - p);
      std::memcpy(last, p, size);
      breaks = LineBreaksOfSixtyFour(last);
      in_content = (uint64_t{1} << size) - 1;
    }
    uint64_t starts = ((breaks << 1) | after_break) & ~breaks & in_content;
    after_break = breaks >> 63;
    for (; starts != 0; starts &= starts - 1) {
      const char* line = p + std::countr_zero(starts);
      if (picked(line, end) && !visit(std::string_view(line, static_cast<size_t>(FindLineBreak(line, end) - line))))
        return;
    }
  }
}

// Reads the name field at the start of a line's text into `line` (name_field
// and name; the name stays empty when the line names no file) and returns
// where the field ends; npos for an unclosed quote.
size_t ReadNameField(std::string_view text, DescriptIonLine& line) {
  size_t name_end = 0;  // one past the name field
  if (!text.empty() && text[0] == '"') {
    const void* close = std::memchr(text.data() + 1, '"', text.size() - 1);
    if (close == nullptr) return std::string_view::npos;
    name_end = static_cast<size_t>(static_cast<const char*>(close) - text.data()) + 1;
    line.name = text.substr(1, name_end - 2);
  } else {
    while (name_end < text.size() && !IsSeparator(text[name_end]) && text[name_end] != kCtrlD) ++name_end;
    line.name = text.substr(0, name_end);
  }
  line.name_field = text.substr(0, name_end);
  return name_end;
}

// Reads what follows the name field (ending at `name_end`): the separator,
// the description and the Ctrl-D information.
void ReadAfterName(std::string_view text, size_t name_end, DescriptIonLine& line) {
  if (name_end == std::string_view::npos) {
    // An unclosed quote: the line names no file and is only kept.
    line.description = text;
    return;
  }
  size_t description_start = name_end;
  if (description_start < text.size() && IsSeparator(text[description_start])) {
    line.separator = text.substr(description_start, 1);
    ++description_start;
  }
  size_t info_start = text.find(kCtrlD, description_start);
  if (info_start == std::string_view::npos) info_start = text.size();
  line.description = text.substr(description_start, info_start - description_start);
  line.other_info = text.substr(info_start);
}

uint64_t LoadEight(const char* bytes) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

}  // namespace

// The name eight bytes to a word; a last part shorter than eight is
// compared as the eight bytes that end the name.
NamePrefix::Word NamePrefix::WordOf(const char* bytes, size_t size) {
  char folded[8] = {};
  char letters[8] = {};
  for (size_t i = 0; i < size; ++i) {
    folded[i] = AsciiLower(bytes[i]);
    letters[i] = AsciiUpper(bytes[i]) != AsciiLower(bytes[i]) ? 0x20 : 0;
  }
  return Word{LoadEight(folded), LoadEight(letters)};
}

NamePrefix::NamePrefix(std::string_view name) : name_(name) {
  const size_t first_size = std::min<size_t>(name.size(), 8);
  first_ = WordOf(name.data(), first_size);
  const char keep[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  char kept[8] = {};
  std::memcpy(kept, keep, first_size);
  first_keep_ = LoadEight(kept);
  if (name.size() < 8) return;
  for (size_t at = 0; at + 8 <= name.size(); at += 8) words_.push_back(WordOf(name.data() + at, 8));
  if (name.size() % 8 != 0) words_.push_back(WordOf(name.data() + name.size() - 8, 8));
}

bool NamePrefix::Begins(std::string_view text) const {
  if (text.size() < name_.size()) return false;
  if (words_.empty()) return SameIgnoringAsciiCase(text.substr(0, name_.size()), name_);
  auto same = [&](size_t at, const Word& word) { return (LoadEight(text.data() + at) | word.letters) == word.folded; };
  const size_t whole_words = name_.size() / 8;
  for (size_t i = 0; i < whole_words; ++i)
    if (!same(i * 8, words_[i])) return false;
  return whole_words == words_.size() || same(name_.size() - 8, words_.back());
}

namespace {

// The line end of a line this shell adds: LF when the text's lines all end
// in LF (it holds an LF and no CR, which always ends a line), CR LF
// otherwise, in a file without any line end too.
std::string_view LineEndToWrite(bool has_cr, bool has_lf) { return has_lf && !has_cr ? "\n" : "\r\n"; }

}  // namespace

DescriptIonPlanner::DescriptIonPlanner(std::string_view name, std::string_view description, bool respell)
    : name_(name),
      name_prefix_(name),
      description_(description),
      respell_(respell),
      rewrite_(!CanWriteNameInDescriptIon(name)) {}

bool DescriptIonPlanner::Feed(std::string_view bytes) {
  if (rewrite_) return false;
  if (!bytes.empty() && std::memchr(bytes.data(), kCtrlZ, bytes.size()) != nullptr) {
    rewrite_ = true;  // a file with an end mark is rewritten whole
    return false;
  }
  if (text_known_) return FeedText(bytes);
  // The kind of text shows in the first three bytes.
  if (pending_.empty() && bytes.size() >= kUtf8Mark.size()) return StartText(bytes);
  pending_.append(bytes);
  if (pending_.size() < kUtf8Mark.size()) return true;
  return StartPendingText();
}

// Starts the text with the first bytes kept so far.
bool DescriptIonPlanner::StartPendingText() {
  std::string first;
  first.swap(pending_);
  return StartText(first);
}

bool DescriptIonPlanner::StartText(std::string_view bytes) {
  text_known_ = true;
  text_kind_ = TextOfDescriptIon(bytes);
  if (text_kind_ == DescriptIonText::kUtf16) {
    rewrite_ = true;
    return false;
  }
  clean_ = DescriptionForDescriptIon(description_, text_kind_);
  if (text_kind_ == DescriptIonText::kUtf8) bytes.remove_prefix(kUtf8Mark.size());
  return FeedText(bytes);
}

// Reads the lines that `bytes` ends, and keeps the line it begins for the
// next bytes. An LF always ends a line, so the bytes up to the last LF are
// whole lines, cut as they are in the whole file.
bool DescriptIonPlanner::FeedText(std::string_view bytes) {
  if (bytes.empty()) return true;
  has_text_ = true;
  last_byte_ = bytes.back();
  if (!has_cr_) has_cr_ = std::memchr(bytes.data(), '\r', bytes.size()) != nullptr;
  const size_t last_lf = bytes.rfind('\n');
  has_lf_ = has_lf_ || last_lf != std::string_view::npos;
  if (last_lf == std::string_view::npos) {
    pending_.append(bytes);
    return true;
  }
  std::string_view ended = bytes.substr(0, last_lf + 1);
  if (!pending_.empty()) {
    // Only the line begun before is put together; the rest is read where
    // it lies.
    const size_t first_lf = ended.find('\n');
    pending_.append(ended.substr(0, first_lf + 1));
    ended.remove_prefix(first_lf + 1);
    if (!ReadLines(pending_)) return false;
  }
  pending_.assign(bytes.substr(last_lf + 1));
  return ReadLines(ended);
}

bool DescriptIonPlanner::ReadLines(std::string_view lines) {
  // Most lines name another file, which their first bytes show: only a
  // line that begins with the name, or with a quote, is read further. A
  // name holds no line break, so bytes that begin with it begin a line
  // with it.
  auto may_name = [&](const char* from, const char* end) { return *from == '"' || name_prefix_.MayBegin(from, end); };
  ForEachPickedLine(lines, may_name, [&](std::string_view text) {
    DescriptIonLine line;
    const size_t name_end = ReadNameField(text, line);
    if (name_end == std::string_view::npos || line.name.empty() || !SameDescriptIonName(line.name, name_)) return true;
    // A second line of the name is folded into the first: a rewrite.
    if (found_) {
      rewrite_ = true;
      return false;
    }
    found_ = true;
    // Written again, the line would be: its name field, its separator (or
    // one blank), the description, its Ctrl-D information.
    ReadAfterName(text, name_end, line);
    rewrite_ = clean_.empty() || !UpdateKeepsLine(line, clean_) || (respell_ && line.name_field != NameField(name_));
    return !rewrite_;
  });
  return !rewrite_;
}

DescriptIonPlan DescriptIonPlanner::Finish() {
  DescriptIonPlan plan;
  if (!rewrite_ && !text_known_) StartPendingText();
  if (!rewrite_ && !pending_.empty()) {
    ReadLines(pending_);
    pending_.clear();
  }
  if (rewrite_) return plan;
  if (found_) {
    plan.kind = DescriptIonPlan::Kind::kNothing;
    return plan;
  }
  if (clean_.empty()) return plan;
  plan.kind = DescriptIonPlan::Kind::kAppend;
  const std::string_view line_end = LineEndToWrite(has_cr_, has_lf_);
  if (has_text_ && last_byte_ != '\n' && last_byte_ != '\r') plan.appended = line_end;
  plan.appended += AppendedLine(name_, clean_, line_end);
  if (!has_text_ && text_kind_ == DescriptIonText::kCp437 &&
      TextOfDescriptIon(plan.appended) != DescriptIonText::kCp437)
    return DescriptIonPlan{};  // UpdateDescriptIon puts an empty line first
  return plan;
}

std::string AppendedLine(std::string_view name, std::string_view clean, std::string_view line_end) {
  std::string line = NameField(name);
  line += ' ';
  line += clean;
  line += line_end;
  return line;
}

bool UpdateKeepsLine(const DescriptIonLine& line, std::string_view clean) {
  if (clean.empty() && line.other_info.empty()) return false;  // the line goes
  return !line.separator.empty() && line.description == clean;
}

bool HoldsOnlyBlankBytes(std::string_view text) {
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != kCtrlZ) return false;
  return true;
}

ParsedDescriptIon ParseDescriptIon(std::string_view content) {
  ParsedDescriptIon parsed;
  if (TextOfDescriptIon(content) == DescriptIonText::kUtf8) {
    parsed.byte_order_mark = content.substr(0, kUtf8Mark.size());
    content.remove_prefix(kUtf8Mark.size());
  }
  size_t text_end = content.find(kCtrlZ);
  if (text_end != std::string_view::npos) {
    parsed.after_end_mark = content.substr(text_end);
    content = content.substr(0, text_end);
  }
  ForEachLine(content, [&](std::string_view text, std::string_view line_end) {
    DescriptIonLine line;
    line.whole = std::string_view(text.data(), text.size() + line_end.size());
    line.line_end = line_end;
    ReadAfterName(text, ReadNameField(text, line), line);
    parsed.lines.push_back(line);
    return true;
  });
  return parsed;
}

bool CanWriteNameInDescriptIon(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c == '"' || c == '\r' || c == '\n' || c == '\0' || c == kCtrlD || c == kCtrlZ) return false;
  return true;
}

bool SameDescriptIonName(std::string_view a, std::string_view b) { return SameIgnoringAsciiCase(a, b); }

std::string NameField(std::string_view name) {
  if (name.find_first_of(" \t") == std::string_view::npos) return std::string(name);
  std::string field;
  field.reserve(name.size() + 2);
  field += '"';
  field += name;
  field += '"';
  return field;
}

DescriptIonText TextOfDescriptIon(std::string_view content) {
  if (content.starts_with(kUtf8Mark)) return DescriptIonText::kUtf8;
  if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) return DescriptIonText::kUtf16;
  return DescriptIonText::kCp437;
}

std::string DescriptionForDescriptIon(std::string_view description, DescriptIonText text) {
  std::string clean(description);
  if (text == DescriptIonText::kUtf8) {
    // Control bytes would come out as the code page's glyphs for them.
    for (char& c : clean)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    std::string utf8;
    AppendCp437AsUtf8(clean, utf8);
    return utf8;
  }
  for (char& c : clean)
    if (c == '\r' || c == '\n' || c == '\0' || c == kCtrlD || c == kCtrlZ) c = ' ';
  return clean;
}

std::optional<DescriptIonUpdate> UpdateDescriptIon(std::string_view old_content, std::string_view name,
                                                   std::string_view description, bool respell) {
  if (!CanWriteNameInDescriptIon(name)) return std::nullopt;
  const DescriptIonText text_kind = TextOfDescriptIon(old_content);
  if (text_kind == DescriptIonText::kUtf16) return std::nullopt;
  const std::string clean = DescriptionForDescriptIon(description, text_kind);
  const ParsedDescriptIon parsed = ParseDescriptIon(old_content);
  bool has_cr = false;
  bool has_lf = false;
  for (const DescriptIonLine& line : parsed.lines) {
    has_cr = has_cr || line.line_end.starts_with('\r');
    has_lf = has_lf || line.line_end.ends_with('\n');
  }
  const std::string_view line_end = LineEndToWrite(has_cr, has_lf);

  // The name's lines: the first is the one written; the others fold into it.
  const DescriptIonLine* first = nullptr;
  size_t lines_of_name = 0;
  std::string_view other_info;  // the first Ctrl-D information among them
  for (const DescriptIonLine& line : parsed.lines) {
    if (line.name.empty() || !SameDescriptIonName(line.name, name)) continue;
    if (++lines_of_name == 1) first = &line;
    if (other_info.empty()) other_info = line.other_info;
  }
  const bool keep_first =
      lines_of_name == 1 && UpdateKeepsLine(*first, clean) && !(respell && first->name_field != NameField(name));

  DescriptIonUpdate update;
  std::string& out = update.content;
  out.reserve(old_content.size() + name.size() + clean.size() + 8);
  out += parsed.byte_order_mark;
  for (const DescriptIonLine& line : parsed.lines) {
    const bool of_name = !line.name.empty() && SameDescriptIonName(line.name, name);
    if (!of_name || (keep_first && &line == first)) {
      // A line kept after a removed one must not join a CR left before it
      // into a CR LF: an empty CR LF line keeps the two apart.
      if (!line.whole.empty() && line.whole[0] == '\n' && !out.empty() && out.back() == '\r') out += "\r\n";
      out += line.whole;
      continue;
    }
    if (&line != first) continue;                       // folded into the first
    if (clean.empty() && other_info.empty()) continue;  // the line goes
    out += NameField(name);
    out += line.separator.empty() ? std::string_view(" ") : line.separator;
    out += clean;
    out += other_info;
    out += line.line_end;
  }
  const bool found = first != nullptr;
  if (!found && !clean.empty()) {
    if (!parsed.lines.empty() && parsed.lines.back().line_end.empty()) out += line_end;
    out += AppendedLine(name, clean, line_end);
  }
  out += parsed.after_end_mark;
  // A first line whose name begins with the bytes of a byte-order mark would
  // make the file read as marked: an empty line goes before it.
  if (parsed.byte_order_mark.empty() && TextOfDescriptIon(out) != DescriptIonText::kCp437) out.insert(0, line_end);
  update.delete_file = HoldsOnlyBlankBytes(std::string_view(out).substr(parsed.byte_order_mark.size()));
  return update;
}

}  // namespace zundral
