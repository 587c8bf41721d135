#include "shell/descript_ion.h"

#include <cstring>

namespace zundral {
namespace {

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// Splits one line's text (without its line end) into its fields.
void SplitFields(std::string_view text, DescriptIonLine& line) {
  size_t name_end = 0;  // one past the name field
  if (!text.empty() && text[0] == '"') {
    size_t close = text.find('"', 1);
    if (close == std::string_view::npos) {
      // An unclosed quote: the line names no file and is only kept.
      line.description = text;
      return;
    }
    name_end = close + 1;
    line.name = text.substr(1, close - 1);
  } else {
    while (name_end < text.size() && !IsSeparator(text[name_end]) && text[name_end] != kCtrlD) ++name_end;
    line.name = text.substr(0, name_end);
  }
  line.name_field = text.substr(0, name_end);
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

bool OnlyBlankBytes(std::string_view content) {
  for (char c : content)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != kCtrlZ) return false;
  return true;
}

// The name as it stands in a line: in double quotes when it holds a blank.
std::string NameField(std::string_view name) {
  if (name.find_first_of(" \t") == std::string_view::npos) return std::string(name);
  return "\"" + std::string(name) + "\"";
}

// The name field at the start of a line's text (up to `end`), as
// SplitFields reads it; the name is empty when the line names no file.
// `field_end` is one past the field.
std::string_view NameAtLineStart(const char* text, const char* end, const char*& field_end) {
  if (text < end && *text == '"') {
    const void* close = std::memchr(text + 1, '"', static_cast<size_t>(end - text - 1));
    if (close == nullptr) {
      field_end = text;
      return {};
    }
    field_end = static_cast<const char*>(close) + 1;
    return std::string_view(text + 1, static_cast<size_t>(field_end - text - 2));
  }
  const char* p = text;
  while (p < end && !IsSeparator(*p) && *p != kCtrlD) ++p;
  field_end = p;
  return std::string_view(text, static_cast<size_t>(p - text));
}

}  // namespace

DescriptIonPlan PlanDescriptIonUpdate(std::string_view old_content, std::string_view name,
                                      std::string_view description) {
  DescriptIonPlan plan;
  if (!CanWriteNameInDescriptIon(name)) return plan;
  const char* const begin = old_content.data();
  const char* const end = begin + old_content.size();
  // Lines are cut at LF, then at any CR left inside a piece: two memchr
  // scans of each line, no copy and no allocation.
  if (!old_content.empty() && std::memchr(begin, kCtrlZ, old_content.size()) != nullptr) return plan;
  const std::string clean = DescriptionForDescriptIon(description);
  bool found = false;
  const char* line = begin;
  while (line < end) {
    const char* lf = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
    const char* piece_end = lf == nullptr ? end : lf;
    const char* text_end = piece_end;
    if (const void* cr = std::memchr(line, '\r', static_cast<size_t>(piece_end - line))) {
      text_end = static_cast<const char*>(cr);
      if (text_end + 1 != piece_end) {
        // A CR not followed by LF ends a line inside this piece.
        piece_end = text_end;
        lf = text_end;
      }
    }
    const char* field_end = nullptr;
    const std::string_view line_name = NameAtLineStart(line, text_end, field_end);
    if (!line_name.empty() && SameDescriptIonName(line_name, name)) {
      found = true;
      // Written again, the line would be: its name field, its separator (or
      // one blank), the description, its Ctrl-D information.
      if (clean.empty() || field_end == text_end || !IsSeparator(*field_end)) return plan;
      const char* description_start = field_end + 1;
      const void* info = std::memchr(description_start, kCtrlD, static_cast<size_t>(text_end - description_start));
      const char* description_end = info == nullptr ? text_end : static_cast<const char*>(info);
      if (std::string_view(description_start, static_cast<size_t>(description_end - description_start)) != clean)
        return plan;
    }
    line = lf == nullptr ? end : lf + 1;
  }
  if (found) {
    plan.kind = DescriptIonPlan::Kind::kNothing;
    return plan;
  }
  if (clean.empty()) return plan;
  plan.kind = DescriptIonPlan::Kind::kAppend;
  if (!old_content.empty() && old_content.back() != '\n' && old_content.back() != '\r') plan.appended = "\r\n";
  plan.appended += NameField(name);
  plan.appended += ' ';
  plan.appended += clean;
  plan.appended += "\r\n";
  return plan;
}

ParsedDescriptIon ParseDescriptIon(std::string_view content) {
  ParsedDescriptIon parsed;
  size_t text_end = content.find(kCtrlZ);
  if (text_end != std::string_view::npos) {
    parsed.after_end_mark = content.substr(text_end);
    content = content.substr(0, text_end);
  }
  size_t pos = 0;
  while (pos < content.size()) {
    // A plain scan: find_first_of with a set runs a memchr per byte.
    size_t end = pos;
    while (end < content.size() && content[end] != '\r' && content[end] != '\n') ++end;
    size_t next = end;  // the last line may have no line end
    if (end < content.size()) {
      const bool crlf = content[end] == '\r' && end + 1 < content.size() && content[end + 1] == '\n';
      next = end + (crlf ? 2 : 1);
    }
    DescriptIonLine line;
    line.whole = content.substr(pos, next - pos);
    line.line_end = content.substr(end, next - end);
    SplitFields(content.substr(pos, end - pos), line);
    parsed.lines.push_back(line);
    pos = next;
  }
  return parsed;
}

bool CanWriteNameInDescriptIon(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (c == '"' || c == '\r' || c == '\n' || c == '\0' || c == kCtrlD || c == kCtrlZ) return false;
  return true;
}

bool SameDescriptIonName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

std::string DescriptionForDescriptIon(std::string_view description) {
  std::string clean(description);
  for (char& c : clean)
    if (c == '\r' || c == '\n' || c == '\0' || c == kCtrlD || c == kCtrlZ) c = ' ';
  return clean;
}

std::optional<DescriptIonUpdate> UpdateDescriptIon(std::string_view old_content, std::string_view name,
                                                   std::string_view description) {
  if (!CanWriteNameInDescriptIon(name)) return std::nullopt;
  const std::string clean = DescriptionForDescriptIon(description);
  const ParsedDescriptIon parsed = ParseDescriptIon(old_content);

  DescriptIonUpdate update;
  std::string& out = update.content;
  out.reserve(old_content.size() + name.size() + clean.size() + 8);
  bool found = false;
  for (const DescriptIonLine& line : parsed.lines) {
    if (line.name.empty() || !SameDescriptIonName(line.name, name)) {
      // A line kept after a removed one must not join a CR left before it
      // into a CR LF: an empty CR LF line keeps the two apart.
      if (!line.whole.empty() && line.whole[0] == '\n' && !out.empty() && out.back() == '\r') out += "\r\n";
      out += line.whole;
      continue;
    }
    found = true;
    if (clean.empty() && line.other_info.empty()) continue;  // the line goes
    out += line.name_field;
    out += line.separator.empty() ? std::string_view(" ") : line.separator;
    out += clean;
    out += line.other_info;
    out += line.line_end;
  }
  if (!found && !clean.empty()) {
    if (!parsed.lines.empty() && parsed.lines.back().line_end.empty()) out += "\r\n";
    out += NameField(name);
    out += ' ';
    out += clean;
    out += "\r\n";
  }
  out += parsed.after_end_mark;
  update.delete_file = OnlyBlankBytes(out);
  return update;
}

}  // namespace zundral
