#include "descript_ion/descript_ion_index.h"

#include "descript_ion/descript_ion_refusal.h"
#include "os/ascii_case.h"

namespace zundral {
namespace {

// The text after any byte-order mark and before any end mark ends where a
// line ends (or is empty): bytes appended to it begin a line of their own.
bool EndsWholeLine(std::string_view text) {
  if (text.find(kCtrlZ) != std::string_view::npos) return false;
  return text.empty() || text.back() == '\n' || text.back() == '\r';
}

}  // namespace

size_t DescriptIonIndex::CaseFoldedHash::operator()(std::string_view name) const {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(AsciiUpper(c))) * 1099511628211ull;
  return static_cast<size_t>(hash);
}

DescriptIonIndex::DescriptIonIndex(std::optional<std::string> content) { ReadAfresh(std::move(content)); }

void DescriptIonIndex::ReadAfresh(std::optional<std::string> content) {
  pieces_.clear();
  lines_.clear();
  next_same_name_.clear();
  first_of_name_.clear();
  exists_ = content.has_value();
  pieces_.push_back(std::make_unique<std::string>(content ? std::move(*content) : std::string()));
  const std::string_view bytes = *pieces_.back();
  size_ = bytes.size();
  text_ = TextOfDescriptIon(bytes);
  const std::string_view text = text_ == DescriptIonText::kUtf8 ? bytes.substr(kUtf8Mark.size()) : bytes;
  only_blank_bytes_ = HoldsOnlyBlankBytes(text);
  whole_last_line_ = EndsWholeLine(text);
  has_cr_ = text.find('\r') != std::string_view::npos;
  has_lf_ = text.find('\n') != std::string_view::npos;
  if (text_ != DescriptIonText::kUtf16) AddLines(bytes);
}

void DescriptIonIndex::AddLines(std::string_view text) {
  const ParsedDescriptIon parsed = ParseDescriptIon(text);
  // Lines added a few at a time (after each shell start) grow the vectors
  // as push_back grows them; only a first read reserves them whole.
  if (lines_.empty()) {
    lines_.reserve(parsed.lines.size());
    next_same_name_.reserve(parsed.lines.size());
  }
  for (const DescriptIonLine& line : parsed.lines) {
    if (line.name.empty()) continue;
    const auto index = static_cast<uint32_t>(lines_.size());
    lines_.push_back(line);
    next_same_name_.push_back(kNoLine);
    const auto [first, added] = first_of_name_.try_emplace(line.name, index);
    if (added) continue;
    uint32_t last = first->second;
    while (next_same_name_[last] != kNoLine) last = next_same_name_[last];
    next_same_name_[last] = index;
  }
}

bool DescriptIonIndex::GrewAtEnd(std::string_view content) const {
  // A file of fewer bytes than a mark may yet become a marked one.
  if (!exists_ || text_ == DescriptIonText::kUtf16 || !whole_last_line_ || size_ < kUtf8Mark.size()) return false;
  if (content.size() < size_) return false;
  size_t at = 0;
  for (const std::unique_ptr<std::string>& piece : pieces_) {
    if (content.compare(at, piece->size(), *piece) != 0) return false;
    at += piece->size();
  }
  // The parser would take a mark at the start of the new bytes for the file's.
  return !content.substr(size_).starts_with(kUtf8Mark);
}

void DescriptIonIndex::Reread(std::optional<std::string> content) {
  if (!content || !GrewAtEnd(*content)) {
    ReadAfresh(std::move(content));
    return;
  }
  if (content->size() == size_) return;
  AddPiece(content->substr(size_));
}

bool DescriptIonIndex::ReadAppended(std::string added) {
  if (!exists_ || text_ == DescriptIonText::kUtf16 || !whole_last_line_ || size_ < kUtf8Mark.size() ||
      std::string_view(added).starts_with(kUtf8Mark))
    return false;
  if (!added.empty()) AddPiece(std::move(added));
  return true;
}

void DescriptIonIndex::AddPiece(std::string bytes) {
  pieces_.push_back(std::make_unique<std::string>(std::move(bytes)));
  const std::string_view added = *pieces_.back();
  size_ += added.size();
  only_blank_bytes_ = only_blank_bytes_ && HoldsOnlyBlankBytes(added);
  whole_last_line_ = EndsWholeLine(added);
  has_cr_ = has_cr_ || added.find('\r') != std::string_view::npos;
  has_lf_ = has_lf_ || added.find('\n') != std::string_view::npos;
  AddLines(added);
}

std::optional<bool> DescriptIonIndex::AppendLineEndIsLf() const {
  const size_t mark = text_ == DescriptIonText::kUtf8 ? kUtf8Mark.size() : 0;
  if (!exists_ || text_ == DescriptIonText::kUtf16 || !whole_last_line_ || size_ <= mark) return std::nullopt;
  // As an update chooses it: LF where every line end is one.
  return has_lf_ && !has_cr_;
}

bool DescriptIonIndex::HoldsLineOf(std::string_view name) const { return first_of_name_.contains(name); }

std::vector<std::string_view> DescriptIonIndex::LineNames() const {
  std::vector<std::string_view> names;
  names.reserve(lines_.size());
  for (const DescriptIonLine& line : lines_) names.push_back(line.name);
  return names;
}

// What UpdateDescriptIon would do, decided from the name's lines alone: the
// file stays as it is exactly when the update writes each of them back as
// it stands; with no line, a description adds one, and no description
// leaves the file, unless nothing but blank bytes is left in it, which the
// update deletes.
DescriptionVerdict DescriptIonIndex::Classify(std::string_view name, std::string_view description, bool respell) const {
  if (!CanWriteNameInDescriptIon(name)) return {DescriptionState::kRefused, kNameCannotStand};
  if (const std::string_view refusal = DescriptIonRefusal({.text = text_}); !refusal.empty())
    return {DescriptionState::kRefused, refusal};
  const std::string clean = DescriptionForDescriptIon(description, text_);
  const auto first = first_of_name_.find(name);
  if (first == first_of_name_.end()) {
    if (!clean.empty()) return {DescriptionState::kWouldBeAdded, {}};
    return {exists_ && only_blank_bytes_ ? DescriptionState::kWouldChange : DescriptionState::kUpToDate, {}};
  }
  const uint32_t first_line = first->second;
  if (next_same_name_[first_line] != kNoLine) {
    size_t count = 0;
    for (uint32_t line = first_line; line != kNoLine; line = next_same_name_[line]) ++count;
    DescriptionVerdict verdict{DescriptionState::kWouldChange, {}};
    verdict.lines_of_name = count;
    return verdict;
  }
  const DescriptIonLine& line = lines_[first_line];
  if (!UpdateKeepsLine(line, clean)) return {DescriptionState::kWouldChange, {}};
  if (respell && line.name_field != NameField(name)) return {DescriptionState::kWouldChange, {}};
  return {DescriptionState::kUpToDate, {}};
}

std::vector<DescriptIonLine> DescriptIonIndex::LinesOf(std::string_view name) const {
  std::vector<DescriptIonLine> lines;
  const auto first = first_of_name_.find(name);
  if (first == first_of_name_.end()) return lines;
  for (uint32_t line = first->second; line != kNoLine; line = next_same_name_[line]) lines.push_back(lines_[line]);
  return lines;
}

std::optional<DescriptIonLine> DescriptIonIndex::FirstLineOf(std::string_view name) const {
  const auto first = first_of_name_.find(name);
  if (first == first_of_name_.end()) return std::nullopt;
  return lines_[first->second];
}

}  // namespace zundral
