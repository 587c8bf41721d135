// The DESCRIPT.ION update function on random old content, name and
// description. Input: a byte with the name's length, a byte with the
// description's length, the name, the description, then the old content
// (the rest).
//
// The properties are checked against a reading of the file written here
// from the convention, not with the parser under test:
//  - the update is refused exactly for the names a line cannot hold;
//  - every line of another file (and every line with no name) is kept
//    byte for byte, in order; only a missing line end after the old last
//    line may become CR LF, and only empty CR LF lines may come in between;
//  - the bytes from the first Ctrl-Z on are kept, and so is a UTF-8
//    byte-order mark at the start, which is no part of the first line;
//  - a file that begins with a UTF-16 mark is never written;
//  - the quick plan (PlanDescriptIonUpdate) agrees with the whole update;
//  - after a non-empty description the name has exactly one line (each of
//    its lines, when the old file already held several), holding the
//    cleaned description (in UTF-8 in a file with the UTF-8 mark); after an
//    empty one only the lines that carry
//    other programs' information (Ctrl-D) stay; that information is kept;
//  - updating twice gives the same bytes as updating once;
//  - where the index says a line goes at the end with nothing before it,
//    the shell's hint (DescriptIonHint) appends what the update appends;
//  - the index (DescriptIonIndex, which --check and --changed-only judge
//    with) classifies as the update acts: refused when it refuses, up to
//    date when it leaves the bytes, would change when the name has a line
//    or the file is deleted, would be added otherwise; read again after the
//    update, it answers as an index read afresh from the new bytes;
// and the parser gives back every byte of what it read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/cp437.h"
#include "fuzz/fuzz_check.h"
#include "descript_ion/descript_ion.h"
#include "descript_ion/descript_ion_hint.h"
#include "descript_ion/descript_ion_index.h"
#include "tests/support/descript_ion_whole.h"

namespace zundral::fuzz {
namespace {

constexpr char kCtrlDByte = '\x04';
constexpr char kCtrlZByte = '\x1a';

struct Line {
  std::string_view text;      // without the line end
  std::string_view line_end;  // "\r\n", "\n", "\r" or ""
  bool has_name = false;
  std::string_view name;
  std::string_view description;  // after the separator, up to Ctrl-D
  std::string_view other_info;   // from Ctrl-D on
};

constexpr std::string_view kMark = "\xEF\xBB\xBF";

bool IsUtf16(std::string_view content) { return content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF"); }

struct File {
  std::string_view mark;
  std::vector<Line> lines;
  std::string_view after_end_mark;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Lines end at CR LF, LF or a lone CR; the text ends at the first Ctrl-Z.
// A name is quoted (up to the next quote; an unclosed quote names nothing)
// or runs to a blank, a tab or Ctrl-D; one blank or tab follows it.
File Read(std::string_view content) {
  File file;
  if (content.starts_with(kMark)) {
    file.mark = content.substr(0, kMark.size());
    content.remove_prefix(kMark.size());
  }
  if (size_t z = content.find(kCtrlZByte); z != std::string_view::npos) {
    file.after_end_mark = content.substr(z);
    content = content.substr(0, z);
  }
  size_t pos = 0;
  while (pos < content.size()) {
    Line line;
    size_t end = pos;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n') ++end;
    size_t end_length = 0;
    if (end < content.size())
      end_length = (content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n') ? 2 : 1;
    line.text = content.substr(pos, end - pos);
    line.line_end = content.substr(end, end_length);
    pos = end + end_length;

    std::string_view rest = line.text;
    if (!rest.empty() && rest[0] == '"') {
      const size_t close = rest.find('"', 1);
      if (close != std::string_view::npos) {
        line.name = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        line.has_name = !line.name.empty();
      } else {
        rest = {};
      }
    } else {
      size_t n = 0;
      while (n < rest.size() && !IsBlank(rest[n]) && rest[n] != kCtrlDByte) ++n;
      line.name = rest.substr(0, n);
      line.has_name = n > 0;
      rest.remove_prefix(n);
    }
    if (line.has_name) {
      if (!rest.empty() && IsBlank(rest[0])) rest.remove_prefix(1);
      const size_t info = rest.find(kCtrlDByte);
      line.description = rest.substr(0, info);
      line.other_info = info == std::string_view::npos ? std::string_view() : rest.substr(info);
    }
    file.lines.push_back(line);
  }
  return file;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool Names(const Line& line, std::string_view name) { return line.has_name && SameName(line.name, name); }

bool NameFitsLine(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c == '"' || c == '\r' || c == '\n' || c == '\0' || c == kCtrlDByte || c == kCtrlZByte) return false;
  return true;
}

// In a UTF-8 file: every control byte a blank, the rest the code page's
// characters in UTF-8.
std::string Cleaned(std::string_view description, bool utf8) {
  std::string out(description);
  for (char& c : out) {
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    if (utf8 ? control : (c == '\r' || c == '\n' || c == '\0' || c == kCtrlDByte || c == kCtrlZByte)) c = ' ';
  }
  if (!utf8) return out;
  std::string converted;
  AppendCp437AsUtf8(out, converted);
  return converted;
}

std::string Show(std::string_view old_content, std::string_view name, std::string_view description,
                 std::string_view result) {
  return "name [" + std::string(name) + "] description [" + std::string(description) + "] old [" +
         std::string(old_content) + "] new [" + std::string(result) + "]";
}

void CheckParserKeepsEveryByte(std::string_view content) {
  const ParsedDescriptIon parsed = ParseDescriptIon(content);
  std::string joined(parsed.byte_order_mark);
  for (const DescriptIonLine& line : parsed.lines) joined += line.whole;
  joined += parsed.after_end_mark;
  FUZZ_CHECK(joined == content, std::string(content));
}

}  // namespace
}  // namespace zundral::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zundral;
  using namespace zundral::fuzz;
  if (size < 2) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t name_length = std::min<size_t>(static_cast<uint8_t>(bytes[0]), size - 2);
  size_t description_length = std::min<size_t>(static_cast<uint8_t>(bytes[1]), size - 2 - name_length);
  const std::string_view name = bytes.substr(2, name_length);
  const std::string_view description = bytes.substr(2 + name_length, description_length);
  const std::string_view old_content = bytes.substr(2 + name_length + description_length);

  CheckParserKeepsEveryByte(old_content);
  const std::optional<DescriptIonUpdate> update = UpdateDescriptIon(old_content, name, description);
  FUZZ_CHECK(update.has_value() == (NameFitsLine(name) && !IsUtf16(old_content)),
             Show(old_content, name, description, ""));
  DescriptIonIndex index{std::string(old_content)};
  if (!update) {
    FUZZ_CHECK(index.Classify(name, description).state == DescriptionState::kRefused,
               Show(old_content, name, description, ""));
    return 0;
  }
  const std::string& result = update->content;
  const std::string why = Show(old_content, name, description, result);
  CheckParserKeepsEveryByte(result);

  const File before = Read(old_content);
  bool had_line = false;
  for (const Line& line : before.lines) had_line = had_line || Names(line, name);
  DescriptionState acted = DescriptionState::kWouldBeAdded;
  if (update->delete_file || (result != old_content && had_line))
    acted = DescriptionState::kWouldChange;
  else if (result == old_content)
    acted = DescriptionState::kUpToDate;
  FUZZ_CHECK(index.Classify(name, description).state == acted, why);
  FUZZ_CHECK(index.HoldsLineOf(name) == had_line, why);
  // The shell's hint to append, where the index gives one, adds what the
  // update adds, and reads back as written.
  if (const std::optional<bool> lf = index.AppendLineEndIsLf(); lf && acted == DescriptionState::kWouldBeAdded) {
    DescriptIonHint hint;
    hint.judged = DescriptIonHint::Judged::kAppend;
    hint.text = index.Text();
    hint.lf_line_end = *lf;
    hint.name = std::string(name);
    hint.description = std::string(description);
    FUZZ_CHECK(std::string(old_content) + hint.Appended() == result, why);
    const std::optional<DescriptIonHint> read = ReadDescriptIonHint(WriteDescriptIonHint(hint));
    FUZZ_CHECK(
        read && read->name == hint.name && read->description == hint.description && read->Appended() == hint.Appended(),
        why);
  }
  // Read again after the update: the same answers as a fresh read, for
  // this name and for the names of the new file's first lines.
  const std::optional<std::string> now = update->delete_file ? std::nullopt : std::optional<std::string>(result);
  index.Reread(now);
  const DescriptIonIndex fresh(now);
  const File after_update = Read(result);
  std::vector<std::string_view> names = {name};
  for (size_t i = 0; i < after_update.lines.size() && i < 4; ++i) names.push_back(after_update.lines[i].name);
  for (std::string_view other : names) {
    FUZZ_CHECK(index.HoldsLineOf(other) == fresh.HoldsLineOf(other), why);
    for (std::string_view text : {description, std::string_view(), std::string_view("x")})
      FUZZ_CHECK(index.Classify(other, text).state == fresh.Classify(other, text).state, why);
  }
  const File after = Read(result);
  FUZZ_CHECK(after.after_end_mark == before.after_end_mark, why);
  FUZZ_CHECK(after.mark == before.mark, why);

  // Other lines: the old ones, in order, with only empty CR LF lines added.
  std::vector<const Line*> old_others, new_others;
  for (const Line& line : before.lines)
    if (!Names(line, name)) old_others.push_back(&line);
  for (const Line& line : after.lines)
    if (!Names(line, name)) new_others.push_back(&line);
  // A line end the update adds is CR LF, or LF in a file whose lines end
  // in LF only.
  bool only_lf = false;
  for (const Line& line : before.lines) {
    if (line.line_end == "\n") only_lf = true;
    if (line.line_end == "\r\n" || line.line_end == "\r") {
      only_lf = false;
      break;
    }
  }
  const auto added_end = [&](std::string_view end) { return end == "\r\n" || (only_lf && end == "\n"); };
  size_t matched = 0;
  for (const Line* line : new_others) {
    if (matched < old_others.size()) {
      const Line& old_line = *old_others[matched];
      const bool was_last = &old_line == &before.lines.back();
      const bool same_end =
          line->line_end == old_line.line_end || (was_last && old_line.line_end.empty() && added_end(line->line_end));
      if (line->text == old_line.text && same_end) {
        ++matched;
        continue;
      }
    }
    FUZZ_CHECK(line->text.empty() && added_end(line->line_end), why);
  }
  FUZZ_CHECK(matched == old_others.size(), why);

  // The name's lines.
  const std::string clean = Cleaned(description, !before.mark.empty());
  // The name's lines fold into one, which carries the first Ctrl-D
  // information among them; none is left when the description is empty
  // and they carry no such information.
  std::string_view first_info;
  for (const Line& line : before.lines)
    if (Names(line, name) && first_info.empty()) first_info = line.other_info;
  std::vector<std::string_view> expected_infos, new_infos;
  if (!clean.empty() || !first_info.empty()) expected_infos.push_back(first_info);
  for (const Line& line : after.lines) {
    if (!Names(line, name)) continue;
    FUZZ_CHECK(line.description == clean, why);
    new_infos.push_back(line.other_info);
  }
  FUZZ_CHECK(new_infos == expected_infos, why);
  if (!clean.empty()) FUZZ_CHECK(!update->delete_file, why);

  const std::optional<DescriptIonUpdate> again = UpdateDescriptIon(result, name, description);
  FUZZ_CHECK(again && again->content == result && again->delete_file == update->delete_file, why);

  // The quick plan that the stand-in follows agrees with the whole update:
  // nothing to do means the same bytes, an append means the old bytes and
  // then the appended ones.
  const DescriptIonPlan plan = PlanDescriptIonUpdate(old_content, name, description);
  if (plan.kind == DescriptIonPlan::Kind::kNothing) FUZZ_CHECK(result == old_content && !update->delete_file, why);
  if (plan.kind == DescriptIonPlan::Kind::kAppend)
    FUZZ_CHECK(result == std::string(old_content) + plan.appended && !update->delete_file, why);
  // Fed in pieces, as the stand-in reads a large file, it plans the same.
  // The cuts come from the input, so they fall on line ends and marks too.
  DescriptIonPlanner planner(name, description);
  for (size_t at = 0, piece = 1 + name.size() % 7; at < old_content.size(); at += piece, piece = piece * 5 % 11 + 1)
    if (!planner.Feed(old_content.substr(at, piece))) break;
  const DescriptIonPlan pieced = planner.Finish();
  FUZZ_CHECK(pieced.kind == plan.kind && pieced.appended == plan.appended, why);
  // And it takes the quick way where it may: a name with no line, a
  // description, no end mark.
  if (old_content.find(kCtrlZ) == std::string_view::npos && result != old_content)
    FUZZ_CHECK(plan.kind != DescriptIonPlan::Kind::kNothing, why);
  return 0;
}
