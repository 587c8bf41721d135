#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "descript_ion/descript_ion.h"

namespace zundral {

// A directory's DESCRIPT.ION read once, with its lines found by name, so
// that judging the description of each of the directory's files takes one
// lookup instead of a pass over the whole file. Names are looked up in any
// letter case, as SameDescriptIonName compares them.
class DescriptIonIndex {
 public:
  // `content`: the file's bytes, or nothing when the directory has none.
  explicit DescriptIonIndex(std::optional<std::string> content = std::nullopt);

  // How recording `description` for the file `name` (its name as it
  // stands on disk) would find the file as read.
  // `respell`: a line that spells the name otherwise would change.
  DescriptionVerdict Classify(std::string_view name, std::string_view description, bool respell = false) const;

  // Whether a line of the file names `name`, whatever its description.
  bool HoldsLineOf(std::string_view name) const;
  // The first line that names `name`, in any letter case (the one an
  // update writes), or nothing.
  std::optional<DescriptIonLine> FirstLineOf(std::string_view name) const;
  // Every line that names `name`, in any letter case, in the file's order.
  std::vector<DescriptIonLine> LinesOf(std::string_view name) const;
  // The kind of text of the file as read.
  DescriptIonText Text() const { return text_; }
  // Whether a line added for a name the file lacks goes at its very end
  // with nothing before it: the file has text after any byte-order mark,
  // ends in a line end and has no end mark, and is no UTF-16 file. Then the
  // line end that line takes: true for LF, false for CR LF.
  std::optional<bool> AppendLineEndIsLf() const;

  // The names of the file's lines, in their order (a line without a name
  // is none); valid until the next Reread.
  std::vector<std::string_view> LineNames() const;

  // Takes the file's bytes as they are now, after a writer (the shell) was
  // at work: when the file only grew at its end, after a complete last line
  // and no end mark, the new lines are read alone; anything else is read
  // afresh. Either way the index then answers for the new bytes.
  void Reread(std::optional<std::string> content);
  // Takes `added` as the bytes a writer appended to the file as read, when
  // the index can read them alone (the file ended with a whole line, no end
  // mark); false when it cannot, and the file is to be read whole.
  bool ReadAppended(std::string added);

 private:
  struct CaseFoldedHash {
    size_t operator()(std::string_view name) const;
  };
  struct CaseFoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const { return SameDescriptIonName(a, b); }
  };
  static constexpr uint32_t kNoLine = UINT32_MAX;

  void ReadAfresh(std::optional<std::string> content);
  // Adds the lines of `text` (which begins a line) that name a file.
  void AddLines(std::string_view text);
  bool GrewAtEnd(std::string_view content) const;
  // Adds bytes appended to the text as read.
  void AddPiece(std::string bytes);

  bool exists_ = false;
  DescriptIonText text_ = DescriptIonText::kCp437;
  bool only_blank_bytes_ = true;  // after any byte-order mark
  bool whole_last_line_ = true;   // the text ends in a line end (or is empty) and has no end mark
  bool has_cr_ = false;           // the bytes hold a CR
  bool has_lf_ = false;           // the bytes hold an LF
  // The bytes as read, in pieces: the first read, then what was appended
  // since. The lines' views point into them, so pieces never move.
  std::vector<std::unique_ptr<std::string>> pieces_;
  size_t size_ = 0;
  std::vector<DescriptIonLine> lines_;  // the lines that name a file
  std::vector<uint32_t> next_same_name_;
  std::unordered_map<std::string_view, uint32_t, CaseFoldedHash, CaseFoldedEqual> first_of_name_;
};

}  // namespace zundral
